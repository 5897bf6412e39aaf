/*
 * Maps the resolver's internal errors to the smaller set of classes a host sees, and writes batch
 * results as JSON. An error passes through from_internal once, which fixes its kind and keeps a
 * text for two kinds only; writing then looks the kind up in a spelling table.
 */
#include "sdk/tev-sdk-core/model/secret_batch.h"

#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::secret_batch {

namespace {

// Indexed by the numeric value of Kind, so the order must match the enumerators: VaultNotFound is
// 2 and takes the third entry. The uneven capitals in "incompatibleTOTPQueryParameterField" and
// "sSHKeyMetadataNotFound" are part of the written form.
constexpr std::string_view kErrorSpellings[] = {
    "parsing",
    "fieldNotFound",
    "vaultNotFound",
    "tooManyVaults",
    "itemNotFound",
    "tooManyItems",
    "tooManyMatchingFields",
    "noMatchingSections",
    "incompatibleTOTPQueryParameterField",
    "unableToGenerateTotpCode",
    "sSHKeyMetadataNotFound",
    "unsupportedFileFormat",
    "incompatibleSshKeyQueryParameterField",
    "unableToParsePrivateKey",
    "unableToFormatPrivateKeyToOpenSsh",
    "other",
};

// Decides whether "message" is written at all. A text stored with another kind is left out, and
// one of these two kinds with an empty text still writes the member.
bool carries_message(ResolveReferenceError::Kind kind) {
  return kind == ResolveReferenceError::Kind::Parsing || kind == ResolveReferenceError::Kind::UnableToGenerateTotpCode;
}

}  // namespace

std::string_view spelling(ResolveReferenceError::Kind kind) { return internal::spelling_of(kind, kErrorSpellings); }

ResolveReferenceError ResolveReferenceError::from_internal(tev_sdk_secret_reference::Error error) {
  using In = tev_sdk_secret_reference::ErrorKind;
  switch (error.kind()) {
    case In::Parsing:
      // The failure's own message text, without the resolution error's prefix.
      if (auto parsing = error.parsing_error()) return with_message(Kind::Parsing, tev_log::to_log_string(*parsing));
      // Without a parse failure to quote there is no message to give, so the error falls back to
      // Other.
      return of(Kind::Other);
    case In::NoVaultMatched: return of(Kind::VaultNotFound);
    case In::TooManyVaults: return of(Kind::TooManyVaults);
    case In::NoItemMatched: return of(Kind::ItemNotFound);
    case In::TooManyItems: return of(Kind::TooManyItems);
    case In::NoMatchingSections: return of(Kind::NoMatchingSections);
    case In::FieldNotFound: return of(Kind::FieldNotFound);
    case In::TooManyMatchingFields: return of(Kind::TooManyMatchingFields);
    case In::IncompatibleTotpQueryParameterField: return of(Kind::IncompatibleTotpQueryParameterField);
    case In::UnableToGenerateTotpCode:
      if (auto totp = error.totp_error()) {
        return with_message(Kind::UnableToGenerateTotpCode, std::string(tev_totp::error_name(*totp)));
      }
      return of(Kind::Other);
    case In::SshKeyMetadataNotFound: return of(Kind::SshKeyMetadataNotFound);
    case In::IncompatibleSshKeyQueryParameterField: return of(Kind::IncompatibleSshKeyQueryParameterField);
    case In::UnableToParsePrivateKey: return of(Kind::UnableToParsePrivateKey);
    case In::UnableToFormatPrivateKeyToOpenSsh: return of(Kind::UnableToFormatPrivateKeyToOpenSsh);
    case In::UnsupportedFileFormat: return of(Kind::UnsupportedFileFormat);
    // An internal kind not listed above lands here without a compile error, and its text is not
    // passed on: bad_input("secret detail") is written as {"type":"other"}.
    default: return of(Kind::Other);
  }
}

void write_json(tev_json::Writer& w, const ResolvedReference& resolved) {
  w.begin_object();
  // The secret enters the writer's output as plain text.
  w.field("secret", resolved.secret.view());
  w.field("itemId", resolved.item_id);
  w.field("vaultId", resolved.vault_id);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ResolveReferenceError& error) {
  internal::write_tagged_error(w, spelling(error.kind),
                               carries_message(error.kind) ? std::optional<std::string>(error.message) : std::nullopt);
}

void write_json(tev_json::Writer& w, const ResolveAllResponse& response) {
  w.begin_object();
  w.key("individualResponses");
  // Members come out in the hash map's iteration order, which callers cannot rely on.
  internal::write_keyed(w, response.individual_responses);
  w.end_object();
}

}  // namespace tev_sdk_core::model::secret_batch
