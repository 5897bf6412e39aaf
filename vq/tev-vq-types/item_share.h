// The server's item-share records: the account's sharing policy for an item
// (the preflight reply), recipients and their validation, and the body and
// reply that create a share.
#ifndef TEV_VQ_TEV_VQ_TYPES_ITEM_SHARE_H_
#define TEV_VQ_TEV_VQ_TYPES_ITEM_SHARE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_vq_types::item_share {

// A JSON string: exactly "A" or "P"; every other text is Unknown.
enum class AllowedType : std::uint8_t { Authenticated, Public, Unknown };
// A JSON string: exactly "E" or "D"; every other text is Unknown.
enum class AllowedRecipientType : std::uint8_t { Email, Domain, Unknown };

// One addressee, internally tagged by "type": {"type":"E","email":...},
// {"type":"D","domain":...}. Any other tag reads as Unknown, keeping nothing;
// Unknown is written {"type":"Unknown"}.
struct Recipient {
  enum class Kind : std::uint8_t { Email, Domain, Unknown };
  Kind kind = Kind::Unknown;
  std::string text;  // the address or the domain; empty for Unknown

  static Recipient email(std::string address) { return {Kind::Email, std::move(address)}; }
  static Recipient domain(std::string domain) { return {Kind::Domain, std::move(domain)}; }
  static Recipient unknown() { return {Kind::Unknown, {}}; }
  friend bool operator==(const Recipient&, const Recipient&) = default;
};

// The policy for items that carry files. "allowed" is true, false or none
// (absent; null fails); only "maxSize" is required.
struct Files {
  std::optional<bool> allowed;
  std::uint64_t max_size = 0;
  std::optional<std::vector<AllowedType>> allowed_types;
  std::optional<std::vector<AllowedRecipientType>> allowed_recipient_types;
  std::optional<std::uint32_t> max_expiry;
  std::optional<std::uint32_t> default_expiry;
  std::optional<std::uint32_t> max_views;
  friend bool operator==(const Files&, const Files&) = default;
};

// The account's sharing policy for one item; expiries in seconds.
struct ShareItemPreflight {
  std::vector<AllowedType> allowed_types;
  std::vector<AllowedRecipientType> allowed_recipient_types;
  std::uint32_t max_expiry = 0;
  std::uint32_t default_expiry = 0;
  std::optional<std::uint32_t> max_views;
  Files files;
  friend bool operator==(const ShareItemPreflight&, const ShareItemPreflight&) = default;
};

struct ValidateRecipientsRequest {
  std::vector<Recipient> recipients;
};

struct ValidateRecipientsResponse {
  std::vector<Recipient> rejected_recipients;
};

// A file that travels with a share: {"fileUuid":...}.
struct FileReference {
  tev_uuid::Uuid<tev_uuid::File> file_uuid;
};

// The share's audience; its keys are written into the creation body.
struct ShareType {
  enum class Kind : std::uint8_t { Public, Authenticated, Unknown };
  Kind kind = Kind::Public;
  std::vector<Recipient> recipients;  // Authenticated only

  static ShareType public_share() { return {Kind::Public, {}}; }
  static ShareType authenticated(std::vector<Recipient> recipients) { return {Kind::Authenticated, std::move(recipients)}; }
  static ShareType unknown() { return {Kind::Unknown, {}}; }
};

// The body that creates a share. No file references are written as null;
// no view limit leaves "maxViews" out.
struct CreateRequest {
  tev_uuid::Uuid<tev_uuid::Share> uuid;
  std::string token;
  tev_uuid::Uuid<tev_uuid::Vault> vault_uuid;
  tev_uuid::Uuid<tev_uuid::Item> item_uuid;
  std::int64_t item_version = 0;
  tev_crypto_jweb::JweB enc_overview;
  tev_crypto_jweb::JweB enc_details;
  tev_crypto_jweb::JweB enc_share_secret;
  std::optional<std::vector<FileReference>> file_references;
  ShareType share_type;
  std::uint32_t expiry = 0;
  std::optional<std::uint32_t> max_views;
};

struct CreateResponse {
  std::string url;
};

tev::Result<AllowedType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AllowedType>);
tev::Result<AllowedRecipientType, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AllowedRecipientType>);
tev::Result<Recipient, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Recipient>);
tev::Result<Files, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Files>);
tev::Result<ShareItemPreflight, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ShareItemPreflight>);
tev::Result<ValidateRecipientsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                   tev_json::Tag<ValidateRecipientsResponse>);
tev::Result<CreateResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<CreateResponse>);

void write_json(tev_json::Writer& w, const Recipient& recipient);
void write_json(tev_json::Writer& w, const ValidateRecipientsRequest& request);
void write_json(tev_json::Writer& w, const FileReference& reference);
void write_json(tev_json::Writer& w, const CreateRequest& request);

}  // namespace tev_vq_types::item_share

#endif  // TEV_VQ_TEV_VQ_TYPES_ITEM_SHARE_H_
