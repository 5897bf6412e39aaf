// Typed identifiers.
//
// Uuid<T> holds an id text together with a marker type T that says what the id
// names, so that a vault id cannot stand where an item id is expected. The text
// is immutable and shared (atomic reference count); copies share it. It is never
// checked: short ids, server UUIDs in any form and the empty text are all ids.
// Ids compare and order by the bytes of their text.
//
// Ids whose text lives for the whole process (literals) can be made without
// allocation, also as constant-initialised statics:
//   constinit const Uuid<Vault> kSomeVault = Uuid<Vault>::from_static("abc");
#ifndef TEV_FOUNDATION_TEV_UUID_UUID_H_
#define TEV_FOUNDATION_TEV_UUID_UUID_H_

#include <fmt/format.h>

#include <compare>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"

namespace tev_uuid {

// Markers: what an id names.
struct Account {};
struct Accessor {};  // a user or a group that has access to a vault
struct AccountKey {};
struct Device {};
struct File {};
struct Group {};
struct Item {};
struct Keyset {};
struct Share {};
struct Template {};
struct User {};
struct Vault {};

// An immutable text whose copies share one buffer (atomic reference count),
// or a view of static text (no count, no allocation). Its empty and static
// forms are constant expressions.
class SharedText {
 public:
  constexpr SharedText() = default;
  explicit SharedText(std::string text);
  static constexpr SharedText from_static(std::string_view text) { return SharedText(nullptr, text); }

  constexpr SharedText(const SharedText& other) : block_(other.block_), view_(other.view_) {
    if (block_ != nullptr) retain();
  }
  constexpr SharedText(SharedText&& other) noexcept : block_(other.block_), view_(other.view_) {
    other.block_ = nullptr;
    other.view_ = {};
  }
  SharedText& operator=(SharedText other) noexcept {
    std::swap(block_, other.block_);
    std::swap(view_, other.view_);
    return *this;
  }
  constexpr ~SharedText() {
    if (block_ != nullptr) release();
  }

  constexpr std::string_view view() const { return view_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view_ == b.view_; }

 private:
  struct Block;
  constexpr SharedText(Block* block, std::string_view view) : block_(block), view_(view) {}
  void retain() const;
  void release();

  Block* block_ = nullptr;
  std::string_view view_;
};

template <class T>
class Uuid {
 public:
  // The empty id (no allocation); also the target a record reader fills in.
  constexpr Uuid() = default;
  explicit Uuid(std::string text) : text_(std::move(text)) {}
  explicit Uuid(std::string_view text) : Uuid(std::string(text)) {}
  explicit Uuid(const char* text) : Uuid(std::string(text)) {}

  // An id over text that outlives every use of the id (a literal); no
  // allocation, usable in constant initialisation.
  static constexpr Uuid from_static(std::string_view text) { return Uuid(SharedText::from_static(text)); }

  constexpr std::string_view as_str() const { return text_.view(); }
  std::string to_string() const { return std::string(as_str()); }

  friend bool operator==(const Uuid& a, const Uuid& b) { return a.as_str() == b.as_str(); }
  friend std::strong_ordering operator<=>(const Uuid& a, const Uuid& b) { return a.as_str() <=> b.as_str(); }

 private:
  constexpr explicit Uuid(SharedText text) : text_(std::move(text)) {}
  SharedText text_;
};

// The log form (and display form): the id text as it is.
template <class T>
tev_log::FmtResult log_format(tev_log::Formatter& f, const Uuid<T>& id) {
  return f.write_str(id.as_str());
}

// JSON: a string, its text taken unchanged (escapes resolved); another JSON
// type fails with the reader's type error. Ids used as object keys are made
// from the key text with the constructor.
template <class T>
tev::Result<Uuid<T>, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Uuid<T>>) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  return Uuid<T>(std::move(text));
}
template <class T>
void write_json(tev_json::Writer& w, const Uuid<T>& id) {
  w.string(id.as_str());
}

}  // namespace tev_uuid

template <class T>
struct std::hash<tev_uuid::Uuid<T>> {
  std::size_t operator()(const tev_uuid::Uuid<T>& id) const noexcept {
    return std::hash<std::string_view>()(id.as_str());
  }
};

template <class T>
struct fmt::formatter<tev_uuid::Uuid<T>> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const tev_uuid::Uuid<T>& id, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(id.as_str(), ctx);
  }
};

#endif  // TEV_FOUNDATION_TEV_UUID_UUID_H_
