// Reads arbitrary bytes as the host-facing item records, from the text and
// from the parsed value. Findings: a crash, a sanitizer report, or a broken
// invariant:
// - an item (or sharing policy) that reads writes, and what it writes reads
//   back as the same record;
// - canonical Base64 is unique: a text that decodes is exactly the padded
//   encoding of its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/item_overview.h"
#include "sdk/tev-sdk-core/model/item_share.h"
#include "sdk/tev-sdk-core/model/password_generation.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace {

using tev_sdk_core::model::item::Item;
using tev_sdk_core::model::item::ItemCreateParams;

template <class T>
void check_round_trip(const T& record) {
  auto text = tev_json::to_json_string(record);
  if (!text.has_value()) std::abort();
  auto again = tev_json::from_text<T>(text.value());
  if (!again.has_value() || !(again.value() == record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto decoded = tev_sdk_core::model::item_file::decode_canonical_base64(text);
  if (decoded.has_value()) {
    std::string encoded = tev_encoding::base64(decoded.value());
    while (encoded.size() % 4 != 0) encoded += '=';
    if (encoded != text) std::abort();
  } else if (decoded.error().message().empty()) {
    std::abort();
  }

  if (auto item = tev_json::from_text<Item>(text); item.has_value()) check_round_trip(item.value());
  (void)tev_json::from_text<std::vector<ItemCreateParams>>(text);

  auto value = tev_json::parse(text);
  if (!value.has_value()) return 0;
  const tev_json::Value& v = value.value();
  if (auto item = tev_json::from_value<Item>(v); item.has_value()) check_round_trip(item.value());
  namespace share = tev_sdk_core::model::item_share;
  if (auto policy = tev_json::from_value<share::ItemShareAccountPolicy>(v)) check_round_trip(policy.value());
  (void)tev_json::from_value<ItemCreateParams>(v);
  (void)tev_json::from_value<tev_sdk_core::model::item_field::ItemFieldDetails>(v);
  (void)tev_json::from_value<share::ItemShareParams>(v);
  (void)tev_json::from_value<tev_sdk_core::model::item_overview::ItemListFilter>(v);
  if (auto recipe = tev_json::from_value<tev_sdk_core::model::password_generation::PasswordRecipe>(v)) {
    (void)recipe.value().validate_length();
  }
  (void)tev_json::from_value<std::vector<tev_sdk_core::model::vault::GroupAccess>>(v);
  return 0;
}
