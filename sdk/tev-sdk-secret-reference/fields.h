// The candidates of field matching: every field of a decrypted item that a
// reference's field part could name, as an owned copy with the two texts it
// is matched by (its label and its id), and the value each one gives.
//
//   candidate              label                       id
//   ItemField::Section     the field's title           the field's id
//   FileAttributes         the file name               the field's id, or the file name (the item's own document)
//   ItemField::Login       its designation, or ""      the login field's id
//   ItemField::Password    "password"                  "password"
//   ItemField::Notes       "notes"                     "notesPlain"
//   SshKeyAttribute        "public key", "fingerprint", "key type"   "public_key", "fingerprint", "key_type"
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELDS_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item-types/ssh_key_metadata.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/item_details.h"
#include "sdk/tev-sdk-secret-reference/error.h"

namespace tev_sdk_decrypted_item_api {
class DecryptedItemApi;
}  // namespace tev_sdk_decrypted_item_api

namespace tev_sdk_secret_reference {

using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;

namespace fields {

// One derived attribute of an SSH-key field.
struct SshKeyAttribute {
  enum class Which : std::uint16_t { PublicKey = 0, Fingerprint = 1, KeyType = 2 };
  Which which = Which::PublicKey;
  tev_model_item_types::SshKeyType key_type = tev_model_item_types::SshKeyType::ed25519();  // KeyType only
  std::string text;  // PublicKey and Fingerprint; empty for KeyType
};

struct ItemField {
  struct Section {
    tev_model_item::SectionField field;
  };
  struct Login {
    tev_model_item::LoginField field;
  };
  struct Password {
    std::string text;
  };
  struct Notes {
    std::string text;
  };
  std::variant<Section, Login, Password, Notes, SshKeyAttribute> value;

  std::string_view label() const;
  std::string_view id() const;
  // The field's value rendered by its kind; none for a kind without a text
  // value (a file, an SSO login, a managed application, an unknown kind, an
  // address without an address, a date or month-year without a value).
  std::optional<tev::SecretString> get_value() const;
};

// A file a reference can name: a file field's, or the item's own document.
struct FileAttributes {
  tev_model_item::DocumentAttributes attributes;
  std::optional<std::string> field_id;  // none for the item's own document
  VaultId vault_id;
  ItemId item_id;

  std::string_view label() const { return attributes.file_name; }
  std::string_view id() const { return field_id.has_value() ? std::string_view(*field_id) : label(); }
  // Downloads and decrypts the file; its bytes must be UTF-8
  // (UnsupportedFileFormat) and are returned unchanged. A download failure
  // is converted with "unable to download file".
  tev_async::Task<tev::Result<tev::SecretString, Error>> fetch_file_content(
      tev_sdk_decrypted_item_api::DecryptedItemApi& items) const;
};

}  // namespace fields

// A candidate: a file, or a field whose value the item holds.
using SecretReferenceType = std::variant<fields::FileAttributes, fields::ItemField>;

std::string_view candidate_label(const SecretReferenceType& candidate);
std::string_view candidate_id(const SecretReferenceType& candidate);

// The candidate of one section field: a file field with attributes is a file,
// any other field a section field.
SecretReferenceType get_section_secret_source(const tev_model_item::SectionField& field, const VaultId& vault_id,
                                              const ItemId& item_id);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELDS_H_
