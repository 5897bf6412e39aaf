// Reads arbitrary bytes as document attributes (and as the key objects inside
// them). Findings: a crash, a sanitizer report, or a broken invariant: the
// attributes that load carry a 12- or 16-byte nonce, and a key object that is
// not an object never yields a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/json/key_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = tev_json::Document::parse(text);
  if (!doc.has_value()) return 0;
  const tev_json::Json& json = doc.value().json();
  if (!json.is_object()) return 0;

  auto attributes = tev_model_item::json::load_document_attributes(json);
  if (attributes.has_value()) {
    const std::size_t n = attributes->nonce.bytes().size();
    if (n != 12 && n != 16) std::abort();
    tev_model_item::DocumentAttributes copy = *attributes;
    if (!(copy == *attributes)) std::abort();
  }
  for (std::string_view key : {"signingKey", "encryptionKey"}) {
    const tev_json::Json* member = tev_json::get_member(json, key);
    const bool is_object = member != nullptr && member->is_object();
    auto parts = tev_model_item::json::load_jwk_parts(json, key);
    if (parts.has_value() && !is_object) std::abort();
  }
  (void)tev_model_item::json::load_signing_jwk(json);
  (void)tev_model_item::json::load_encryption_jwk(json);
  return 0;
}
