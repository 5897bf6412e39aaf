/*
 * Dumps a document to JSON, copies the text into a secret buffer and wipes the string.
 */
#include "model/tev-item-format/document_bytes.h"

#include <string>

namespace tev_item_format {

tev::Result<tev::SecretBytes, tev_json::Error> document_bytes(const tev_json::Json& document) {
  auto text = tev_json::dump(document);
  if (!text.has_value()) return tev::Err(std::move(text).error());
  std::string& plain = text.value();
  tev::SecretBytes out(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
  // The wipe has to follow the copy, because out is filled from this memory.
  tev::internal::secure_wipe(plain.data(), plain.size());
  return out;
}

}  // namespace tev_item_format
