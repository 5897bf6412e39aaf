#include "vq/tev-vq-types/item_share.h"

#include <utility>

namespace tev_vq_types::item_share {

namespace {
constexpr std::string_view kAllowedTypes[] = {"A", "P"};
constexpr std::string_view kAllowedRecipientTypes[] = {"E", "D"};
constexpr std::string_view kRecipientTags[] = {"E", "D"};

// The recipient's one data member ("email" or "domain") among the other members.
tev::Result<std::string, tev_json::Error> read_recipient_text(tev_json::Deserializer& rest, std::string_view variant,
                                                              std::string_view key) {
  std::string text;
  TEV_TRY(tev_json::read_record(rest, tev_json::Record{variant, false, true, tev_json::RecordKind::StructVariant},
                                tev_json::field(key, text)));
  return text;
}
}  // namespace

tev::Result<AllowedType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AllowedType>) {
  TEV_ASSIGN_OR_RETURN(std::size_t index,
                       tev_json::read_variant_identifier(d, {"AllowedType", kAllowedTypes, std::size(kAllowedTypes)}));
  return static_cast<AllowedType>(index);
}

tev::Result<AllowedRecipientType, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AllowedRecipientType>) {
  TEV_ASSIGN_OR_RETURN(std::size_t index,
                       tev_json::read_variant_identifier(
                           d, {"AllowedRecipientType", kAllowedRecipientTypes, std::size(kAllowedRecipientTypes)}));
  return static_cast<AllowedRecipientType>(index);
}

tev::Result<Recipient, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Recipient>) {
  const tev_json::InternalTagging tagging{"Recipient", {"Recipient", kRecipientTags, std::size(kRecipientTags)}, "type"};
  auto recipient = tev_json::read_internally_tagged<Recipient>(
      d, tagging, [](std::size_t variant, tev_json::Deserializer& rest) -> tev::Result<Recipient, tev_json::Error> {
        switch (static_cast<Recipient::Kind>(variant)) {
          case Recipient::Kind::Email: {
            TEV_ASSIGN_OR_RETURN(std::string email, read_recipient_text(rest, "Recipient::Email", "email"));
            return Recipient::email(std::move(email));
          }
          case Recipient::Kind::Domain: {
            TEV_ASSIGN_OR_RETURN(std::string domain, read_recipient_text(rest, "Recipient::Domain", "domain"));
            return Recipient::domain(std::move(domain));
          }
          case Recipient::Kind::Unknown:
            break;
        }
        return Recipient::unknown();
      });
  if (!recipient.has_value()) return tev::Err(d.place(std::move(recipient).error()));
  return recipient;
}

tev::Result<Files, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Files>) {
  Files f;
  // Absent: none; null is refused.
  const auto read_allowed = [](tev_json::Deserializer& value) -> tev::Result<std::optional<bool>, tev_json::Error> {
    TEV_ASSIGN_OR_RETURN(bool allowed, tev_json::read<bool>(value));
    return std::optional<bool>(allowed);
  };
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Files"}, tev_json::field_or_default("allowed", f.allowed, read_allowed),
                                tev_json::field("maxSize", f.max_size), tev_json::field("allowedTypes", f.allowed_types),
                                tev_json::field("allowedRecipientTypes", f.allowed_recipient_types),
                                tev_json::field("maxExpiry", f.max_expiry),
                                tev_json::field("defaultExpiry", f.default_expiry),
                                tev_json::field("maxViews", f.max_views)));
  return f;
}

tev::Result<ShareItemPreflight, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<ShareItemPreflight>) {
  ShareItemPreflight p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ShareItemPreflight"},
                                tev_json::field("allowedTypes", p.allowed_types),
                                tev_json::field("allowedRecipientTypes", p.allowed_recipient_types),
                                tev_json::field("maxExpiry", p.max_expiry),
                                tev_json::field("defaultExpiry", p.default_expiry),
                                tev_json::field("maxViews", p.max_views), tev_json::field("files", p.files)));
  return p;
}

tev::Result<ValidateRecipientsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                   tev_json::Tag<ValidateRecipientsResponse>) {
  ValidateRecipientsResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ValidateRecipientsResponse"},
                                tev_json::field("rejectedRecipients", r.rejected_recipients)));
  return r;
}

tev::Result<CreateResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<CreateResponse>) {
  CreateResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"CreateResponse"}, tev_json::field("url", r.url)));
  return r;
}

void write_json(tev_json::Writer& w, const Recipient& recipient) {
  w.begin_object();
  switch (recipient.kind) {
    case Recipient::Kind::Email:
      w.field("type", "E");
      w.field("email", recipient.text);
      break;
    case Recipient::Kind::Domain:
      w.field("type", "D");
      w.field("domain", recipient.text);
      break;
    case Recipient::Kind::Unknown:
      w.field("type", "Unknown");
      break;
  }
  w.end_object();
}

void write_json(tev_json::Writer& w, const ValidateRecipientsRequest& request) {
  w.begin_object();
  w.field("recipients", request.recipients);
  w.end_object();
}

void write_json(tev_json::Writer& w, const FileReference& reference) {
  w.begin_object();
  w.field("fileUuid", reference.file_uuid);
  w.end_object();
}

void write_json(tev_json::Writer& w, const CreateRequest& request) {
  w.begin_object();
  w.field("uuid", request.uuid);
  w.field("token", request.token);
  w.field("vaultUuid", request.vault_uuid);
  w.field("itemUuid", request.item_uuid);
  w.field("itemVersion", request.item_version);
  w.field("encOverview", request.enc_overview);
  w.field("encDetails", request.enc_details);
  w.field("encShareSecret", request.enc_share_secret);
  w.field("fileReferences", request.file_references);
  switch (request.share_type.kind) {
    case ShareType::Kind::Public:
      w.field("type", "P");
      break;
    case ShareType::Kind::Authenticated:
      w.field("type", "A");
      w.field("recipients", request.share_type.recipients);
      break;
    case ShareType::Kind::Unknown:
      w.field("type", "Unknown");
      break;
  }
  w.field("expiry", request.expiry);
  if (request.max_views.has_value()) w.field("maxViews", *request.max_views);
  w.end_object();
}

}  // namespace tev_vq_types::item_share
