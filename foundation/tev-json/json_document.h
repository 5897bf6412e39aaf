// Documents: JSON kept as a whole (item overview and details, records that
// this library does not understand), as nlohmann::ordered_json.
//
// Members stay in insertion order. Replacing a member keeps its place;
// adding one appends it; removing one moves the last member into its slot
// (swap removal), so the order of what was stored survives an edit.
//
//   TEV_ASSIGN_OR_RETURN(tev_json::Document doc, tev_json::Document::parse(text));
//   doc.set("title", "New");                 // in place, or appended
//   doc.swap_remove("obsolete");             // last member takes its slot
//   TEV_ASSIGN_OR_RETURN(std::string out, doc.dump());
//
// The free functions do the same on any object inside a document.
// Nothing here throws: the nlohmann calls that can are wrapped.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_DOCUMENT_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_DOCUMENT_H_

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_value.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_json {

using Json = nlohmann::ordered_json;

// Conversions. From a Value, a repeated key keeps the place of its first
// occurrence and the value of its last.
Json to_json(const Value& value);
Json to_json(Value&& value);  // moves the texts out
Value to_value(const Json& json);

// Objects (false / nullptr when `object` is not an object).
const Json* get_member(const Json& object, std::string_view key);
Json* get_member(Json& object, std::string_view key);
// Replaces the value in place, or appends the member at the end.
bool set_member(Json& object, std::string_view key, Json value);
// Appends the member when the key is absent; false when present (nothing changes).
bool append_member(Json& object, std::string_view key, Json value);
// Removes the member; the last member moves into its slot. False when absent.
bool swap_remove_member(Json& object, std::string_view key);

// Clears, in place, the storage of every string value in a document (keys
// are names and stay): for documents that may carry secrets, before they go.
void wipe_texts(Json& json) noexcept;
// A shared document whose string values are wiped when its last owner lets go.
std::shared_ptr<const Json> share_wiped(Json json);

// Writes a document with the library's writer (float layout, escapes).
void write_json(Writer& w, const Json& json);
[[nodiscard]] tev::Result<std::string, Error> dump(const Json& json);

// Its string values are wiped when it goes (a document may carry secrets).
class Document {
 public:
  Document() : json_(Json::object()) {}  // the empty object
  explicit Document(Json json) : json_(std::move(json)) {}
  Document(const Document&) = default;
  Document(Document&&) noexcept = default;
  Document& operator=(const Document& other) {
    if (this != &other) {
      wipe_texts(json_);
      json_ = other.json_;
    }
    return *this;
  }
  Document& operator=(Document&& other) noexcept {
    if (this != &other) {
      wipe_texts(json_);
      json_ = std::move(other.json_);
    }
    return *this;
  }
  ~Document() { wipe_texts(json_); }
  static Document from_value(const Value& value) { return Document(to_json(value)); }
  static Document from_value(Value&& value) { return Document(to_json(std::move(value))); }
  // Reads a text with the library's reader (its messages and limits).
  [[nodiscard]] static tev::Result<Document, Error> parse(std::string_view text);

  Json& json() { return json_; }
  const Json& json() const { return json_; }
  bool is_object() const { return json_.is_object(); }

  const Json* get(std::string_view key) const { return get_member(json_, key); }
  Json* get(std::string_view key) { return get_member(json_, key); }
  bool set(std::string_view key, Json value) { return set_member(json_, key, std::move(value)); }
  bool append(std::string_view key, Json value) { return append_member(json_, key, std::move(value)); }
  bool swap_remove(std::string_view key) { return swap_remove_member(json_, key); }

  Value to_value() const { return tev_json::to_value(json_); }
  [[nodiscard]] tev::Result<std::string, Error> dump() const { return tev_json::dump(json_); }

  friend bool operator==(const Document& a, const Document& b) { return a.json_ == b.json_; }

 private:
  Json json_;
};

inline void write_json(Writer& w, const Document& doc) { write_json(w, doc.json()); }
tev::Result<Document, Error> read_json(Deserializer& d, Tag<Document>);
// A document inside a record: read<Json>(d).
tev::Result<Json, Error> read_json(Deserializer& d, Tag<Json>);

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_DOCUMENT_H_
