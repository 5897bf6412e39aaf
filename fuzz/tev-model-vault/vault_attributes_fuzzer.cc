// Arbitrary text through the vault-attributes reader: what it reads it writes,
// and reading that text again gives the same attributes and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/tev-model-vault/vault_attributes.h"

namespace {
void check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_model_vault::VaultAttributes;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = tev_json::from_text<VaultAttributes>(text);
  if (!read.has_value()) {
    check(!read.error().display().empty());
    return 0;
  }
  auto written = tev_json::to_json_string(read.value());
  check(written.has_value());
  auto again = tev_json::from_text<VaultAttributes>(written.value());
  check(again.has_value());
  auto rewritten = tev_json::to_json_string(again.value());
  check(rewritten.has_value() && rewritten.value() == written.value());
  return 0;
}
