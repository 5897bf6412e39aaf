#include "model/tev-item-format/item_share.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/tev-item-format/document_bytes.h"
#include "model/tev-item-format/item.h"
#include "model/tev-model-item/duplicate.h"

namespace tev_item_format {
namespace {

using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;

template <class T, class... Kinds>
inline constexpr bool is_one_of = (std::is_same_v<T, Kinds> || ...);

// Whether a field of this value goes into the share. Kinds are listed, not
// excluded, so that a kind added later stays out until it is listed here.
bool shareable(const SectionFieldValue& value, bool files_allowed) {
  using V = SectionFieldValue;
  return std::visit(
      [files_allowed](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, V::File>) {
          return files_allowed && v.attributes.has_value() && v.attributes->signing_key.has_value();
        } else {
          return is_one_of<T, V::Address, V::Concealed, V::CreditCardNumber, V::CreditCardType, V::Date, V::MonthYear,
                           V::Email, V::Gender, V::Menu, V::Phone, V::Text, V::FormattedText, V::Totp, V::Url,
                           V::SshKey>;
        }
      },
      value.variant());
}

tev::Result<tev_crypto_jweb::JweB, ItemFormatError> seal(const tev_json::Json& document,
                                                        const tev_crypto_aes::AesKey& key) {
  auto bytes = document_bytes(document);
  if (!bytes.has_value()) {
    return tev::Err(ItemFormatError::crypto(tev_crypto::Error::json_error(std::move(bytes).error())));
  }
  auto sealed = key.encrypt(bytes.value().span());
  if (!sealed.has_value()) return tev::Err(ItemFormatError::crypto(tev_crypto::Error::from_aes(std::move(sealed).error())));
  return std::move(sealed).value();
}

}  // namespace

tev_model_item::Item trim_item_for_sharing(const tev_model_item::Item& item, bool files_allowed) {
  tev_model_item::Item copy = tev_model_item::duplicate(item);
  copy.details.password_history.clear();
  copy.overview.icon.reset();
  std::optional<tev_model_item::DocumentAttributes>& document = copy.details.document;
  if (!files_allowed) {
    document.reset();
  } else if (document.has_value()) {
    document->signing_key.reset();
  }
  // What did not load is of no known kind, so none of it is shareable.
  copy.details.unrecognized_sections.clear();
  for (tev_model_item::Section& section : copy.details.sections) {
    section.unrecognized_fields.clear();
    std::erase_if(section.fields,
                  [files_allowed](const SectionField& field) { return !shareable(field.value, files_allowed); });
    for (SectionField& field : section.fields) {
      if (auto* file = field.value.get_if<SectionFieldValue::File>(); file != nullptr && file->attributes.has_value()) {
        file->attributes->signing_key.reset();
      }
    }
  }
  return copy;
}

tev::Result<EncryptedItemShare, ItemFormatError> to_item_share(const tev_model_item::Item& item,
                                                               tev_crypto_item_keys::ItemShareSecret secret,
                                                               bool files_allowed) {
  // Owned here, so that its bytes and its key are wiped when this returns, on every path.
  const tev_crypto_item_keys::ItemShareSecret owned = std::move(secret);
  const tev_model_item::Item trimmed = trim_item_for_sharing(item, files_allowed);
  auto documents = serialize_item(trimmed);
  if (!documents.has_value()) return tev::Err(std::move(documents).error());
  auto overview = seal(documents.value().overview, owned.share_key());
  if (!overview.has_value()) return tev::Err(std::move(overview).error());
  auto details = seal(documents.value().details, owned.share_key());
  if (!details.has_value()) return tev::Err(std::move(details).error());
  return EncryptedItemShare{std::move(overview).value(), std::move(details).value(), owned.token(), owned.share_id()};
}

}  // namespace tev_item_format
