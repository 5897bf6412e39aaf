// Where a loaded list entry came from.
//
// SourceObject: the JSON value an entry was read from, shared with the stored
// document (no copy on load; the document stays alive while an entry points
// into it). Writers rebuild the entry's object from it, so keys this library
// does not read survive a save. Entries made in memory have none.
//
// UnrecognizedArrayEntries: the array elements of one list that failed to
// load, with their positions in the stored array, in ascending order; saves
// write them back where they stood.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_SOURCE_OBJECT_H_
#define TEV_MODEL_TEV_MODEL_ITEM_SOURCE_OBJECT_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/tev-json/json_document.h"

namespace tev_model_item {

using tev_json::Json;

// The position of an entry in the stored array it was loaded from.
using StoredPosition = std::optional<std::size_t>;

class SourceObject {
 public:
  SourceObject() = default;  // none: made in memory
  // A value of its own (copied once into shared, immutable storage, whose
  // texts are wiped when the last owner lets go).
  static SourceObject from_value(Json value) { return SourceObject(tev_json::share_wiped(std::move(value))); }
  // A whole stored document.
  static SourceObject from_document(std::shared_ptr<const Json> document) { return SourceObject(std::move(document)); }
  // A value inside the document `owner` points into; keeps that document alive.
  SourceObject member(const Json& value) const { return SourceObject(std::shared_ptr<const Json>(ptr_, &value)); }

  bool has_value() const { return ptr_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  // The value, or nullptr.
  const Json* get() const { return ptr_.get(); }
  const Json& operator*() const { return *ptr_; }
  const Json* operator->() const { return ptr_.get(); }
  bool is_object() const { return ptr_ != nullptr && ptr_->is_object(); }
  const std::shared_ptr<const Json>& shared() const { return ptr_; }

  // Equal when both are none or both hold equal JSON.
  friend bool operator==(const SourceObject& a, const SourceObject& b) {
    if (a.ptr_ == b.ptr_) return true;
    if (a.ptr_ == nullptr || b.ptr_ == nullptr) return false;
    return *a.ptr_ == *b.ptr_;
  }

 private:
  explicit SourceObject(std::shared_ptr<const Json> ptr) : ptr_(std::move(ptr)) {}
  std::shared_ptr<const Json> ptr_;
};

struct UnrecognizedEntry {
  std::size_t index;   // position in the stored array
  SourceObject value;  // the element as stored
  friend bool operator==(const UnrecognizedEntry&, const UnrecognizedEntry&) = default;
};

using UnrecognizedArrayEntries = std::vector<UnrecognizedEntry>;

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_SOURCE_OBJECT_H_
