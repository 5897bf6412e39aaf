// The JSON writer: compact UTF-8, members in the order they are written.
//
// Records are written by an overload `void write_json(Writer&, const T&)` in
// the record's namespace, fields in declaration order:
//
//   void write_json(tev_json::Writer& w, const Website& site) {
//     w.begin_object();
//     w.field("url", site.url);
//     w.field("label", site.label);
//     w.field("autofill", site.autofill);   // std::nullopt is written as null
//     w.end_object();
//   }
//   tev::Result<std::string, tev_json::Error> text = tev_json::to_json_string(site);
//
// The text is written into wiping memory (tev::SecretString): a text that may
// carry secrets is taken as it is with finish_secret() / to_json_secret(), so
// that no unwiped copy of it is left behind; finish() gives a plain copy.
//
// Strings are escaped as by append_json_string (control characters as
// lower-case \u00xx). A string that is not valid UTF-8 makes the writing fail
// (finish() returns the error); it never aborts. Floats use the shortest text
// that reads back as the same double: "1.0", "0.1", "1e16", "1.5e-7";
// non-finite numbers are written as null.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_WRITER_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_WRITER_H_

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_value.h"

namespace tev_json {

// The float layout: shortest round-trip digits; plain decimal with ".0" for
// whole numbers when 1e-5 <= |d| < 1e16, exponent form ("1e21", "1.5e-7") otherwise.
std::string format_float(double d);
void append_float(std::string& out, double d);
void append_float(tev::SecretString& out, double d);

class Writer {
 public:
  // Room for a short text up front: most replies fit it.
  Writer() { out_.reserve(64); }

  void null();
  void boolean(bool b);
  void number(const Number& n);
  void unsigned_integer(std::uint64_t u);
  void signed_integer(std::int64_t i);
  void floating(double d);
  void string(std::string_view text);
  // A text that is already JSON (trusted; appended unchanged).
  void raw(std::string_view json);

  void begin_object();
  void key(std::string_view key);
  void end_object();
  void begin_array();
  void end_array();

  // A generic value (objects keep their member order, repeated keys included).
  void value(const Value& v);

  // key, then the value through write().
  template <class T>
  void field(std::string_view name, const T& v);

  bool ok() const { return !error_.has_value(); }
  // The text written, or the first failure.
  [[nodiscard]] tev::Result<std::string, Error> finish() &&;
  // The same, in the wiping memory it was written into (no copy).
  [[nodiscard]] tev::Result<tev::SecretString, Error> finish_secret() &&;

 private:
  void separate();

  tev::SecretString out_;
  std::vector<bool> first_;  // per open container: no member/element yet
  bool after_key_ = false;
  std::optional<Error> error_;
};

// Writers of the built-in types.
inline void write_json(Writer& w, bool b) { w.boolean(b); }
template <class I>
  requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
void write_json(Writer& w, I i) {
  if constexpr (std::is_signed_v<I>) w.signed_integer(i);
  else w.unsigned_integer(i);
}
inline void write_json(Writer& w, double d) { w.floating(d); }
inline void write_json(Writer& w, float f) { w.floating(static_cast<double>(f)); }
inline void write_json(Writer& w, std::string_view s) { w.string(s); }
inline void write_json(Writer& w, const std::string& s) { w.string(s); }
inline void write_json(Writer& w, const char* s) { w.string(s); }
inline void write_json(Writer& w, const Number& n) { w.number(n); }
inline void write_json(Writer& w, const Value& v) { w.value(v); }
template <class T>
void write_json(Writer& w, const std::optional<T>& v);
template <class T>
void write_json(Writer& w, const std::vector<T>& v);

// Writes `v` with its write_json overload.
template <class T>
void write(Writer& w, const T& v) {
  write_json(w, v);
}

template <class T>
void write_json(Writer& w, const std::optional<T>& v) {
  if (v.has_value()) write(w, *v);
  else w.null();
}
template <class T>
void write_json(Writer& w, const std::vector<T>& v) {
  w.begin_array();
  for (const auto& e : v) write(w, e);
  w.end_array();
}

template <class T>
void Writer::field(std::string_view name, const T& v) {
  key(name);
  write(*this, v);
}

// The compact JSON text of `v`.
template <class T>
tev::Result<std::string, Error> to_json_string(const T& v) {
  Writer w;
  write(w, v);
  return std::move(w).finish();
}

// The same text, for a value that may carry secrets.
template <class T>
tev::Result<tev::SecretString, Error> to_json_secret(const T& v) {
  Writer w;
  write(w, v);
  return std::move(w).finish_secret();
}

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_WRITER_H_
