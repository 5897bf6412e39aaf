// MaybeUnknown<T>: a known T, or the JSON value it was read from when T's
// reader refused it, so that values of forms this library does not know
// survive a load and a save unchanged (type, number form, key order).
//
// Reading never fails on well-formed JSON; malformed JSON fails with the
// reader's own error. Writing gives back the form that was read.
#ifndef TEV_FOUNDATION_TEV_MAYBE_UNKNOWN_JSON_MAYBE_UNKNOWN_H_
#define TEV_FOUNDATION_TEV_MAYBE_UNKNOWN_JSON_MAYBE_UNKNOWN_H_

#include <utility>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_value.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_maybe_unknown_json {

template <class T>
class MaybeUnknown {
 public:
  static MaybeUnknown known(T value) { return MaybeUnknown(std::in_place_index<0>, std::move(value)); }
  static MaybeUnknown unknown(tev_json::Value value) { return MaybeUnknown(std::in_place_index<1>, std::move(value)); }

  // T's reader on the value; on failure (reason dropped) the value itself.
  static MaybeUnknown try_from_json(tev_json::Value value) {
    tev::Result<T, tev_json::Error> typed = tev_json::from_value<T>(value);
    if (typed.has_value()) return known(std::move(typed).value());
    return unknown(std::move(value));
  }

  bool is_known() const { return data_.index() == 0; }
  const T& known_value() const { return std::get<0>(data_); }
  const tev_json::Value& unknown_value() const { return std::get<1>(data_); }
  // The known value, or nullptr.
  const T* get() const { return std::get_if<0>(&data_); }

  friend bool operator==(const MaybeUnknown&, const MaybeUnknown&) = default;

 private:
  template <std::size_t I, class V>
  MaybeUnknown(std::in_place_index_t<I> i, V&& v) : data_(i, std::forward<V>(v)) {}
  std::variant<T, tev_json::Value> data_;
};

// Takes the whole value first (malformed input fails here), then tries T on it.
template <class T>
tev::Result<MaybeUnknown<T>, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<MaybeUnknown<T>>) {
  TEV_ASSIGN_OR_RETURN(tev_json::Value value, d.read_value());
  return MaybeUnknown<T>::try_from_json(std::move(value));
}

template <class T>
void write_json(tev_json::Writer& w, const MaybeUnknown<T>& v) {
  if (const T* known = v.get()) {
    tev_json::write(w, *known);
  } else {
    w.value(v.unknown_value());
  }
}

}  // namespace tev_maybe_unknown_json

#endif  // TEV_FOUNDATION_TEV_MAYBE_UNKNOWN_JSON_MAYBE_UNKNOWN_H_
