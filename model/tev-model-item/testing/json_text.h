// Test helpers: documents from and to JSON text.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_TESTING_JSON_TEXT_H_
#define TEV_MODEL_TEV_MODEL_ITEM_TESTING_JSON_TEXT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_document.h"

namespace tev_model_item::testing {

// The document of a JSON text (a failed test and null when it does not read).
inline tev_json::Json parse(std::string_view text) {
  auto doc = tev_json::Document::parse(text);
  EXPECT_TRUE(doc.has_value()) << text;
  return doc.has_value() ? std::move(doc.value().json()) : tev_json::Json();
}

// The compact text of a document ("<unwritable>" when it cannot be written).
inline std::string dump(const tev_json::Json& json) {
  auto text = tev_json::dump(json);
  return text.has_value() ? text.value() : std::string("<unwritable>");
}

// A stored document (shared, immutable) of a JSON text.
inline std::shared_ptr<const tev_json::Json> shared(std::string_view text) {
  return std::make_shared<const tev_json::Json>(parse(text));
}

// The unpadded Base64url text of `n` bytes of `fill`.
inline std::string b64url(std::size_t n, std::uint8_t fill) {
  return tev_encoding::base64url(std::vector<std::uint8_t>(n, fill));
}

}  // namespace tev_model_item::testing

#endif  // TEV_MODEL_TEV_MODEL_ITEM_TESTING_JSON_TEXT_H_
