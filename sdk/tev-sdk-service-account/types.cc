/*
 * Reads the JSON of a service-account token into ServiceAccountCredentials. read_json names the
 * keys and passes most of them to a reader of their own, collects the results in locals and moves
 * them into the struct once the whole record has read. The unlock key takes the longest path: it
 * is held as a JSON value, tried as a JWK, and otherwise rebuilt as one from the Cli shape.
 * Readers that handle the x value or the unlock key wipe the text they hold, and errors found
 * after a value was read go through d.place.
 */
#include "sdk/tev-sdk-service-account/types.h"

#include <string_view>

#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-url/url.h"

namespace tev_sdk_service_account::types {
namespace {

using tev_json::Error;
using tev_json::Value;

// The Cli shape: an object (no array form) with "k" and "derivation".
struct CliMuk {
  std::string k;
  Value derivation;
};

// The derivation is kept as a raw value because only its "alg" is needed later, and jwk_of_cli
// looks that up itself.
tev::Result<CliMuk, Error> read_cli_muk(tev_json::Deserializer& d) {
  CliMuk cli;
  std::optional<Value> derivation;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"CliMuk", false, false}, tev_json::field("k", cli.k),
                                tev_json::required_field("derivation", derivation)));
  // The dereference relies on the step above having returned early when "derivation" is missing.
  cli.derivation = std::move(*derivation);
  return cli;
}

// Writes the parts out as JWK text and parses that, so both shapes end in the same Jwk type
// through its own reader. For example k "abc" with derivation {"alg":"A256GCM"} becomes
// {"k":"abc","kid":"mp","alg":"A256GCM"}.
tev::Result<tev_jose::jwk::symmetric::Jwk, Error> jwk_of_cli(CliMuk& cli) {
  // A derivation that is not an object, such as a string, is treated like an object without "alg"
  // and gets the same error.
  const Value* alg = cli.derivation.is_object() ? cli.derivation.find("alg") : nullptr;
  if (alg == nullptr) return tev::Err(Error::custom("no alg field was found in derivation"));
  tev_json::Writer w;
  w.begin_object();
  w.field("k", cli.k);
  w.field("kid", "mp");
  w.key("alg");
  // The value is copied whatever its kind; an unsuitable one is left for the JWK parser to refuse.
  w.value(*alg);
  w.end_object();
  auto text = std::move(w).finish();
  if (!text) return tev::Err(Error::custom("failed to deserialize to JWK"));
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(*text);
  // The text contains the key, so it is wiped before the result is tested, which covers the
  // failure return as well.
  tev::internal::secure_wipe(*text);
  if (!jwk) return tev::Err(Error::custom("failed to deserialize to JWK"));
  return std::move(jwk).value();
}

}  // namespace

// Returns the parsed URL's own serialisation and not the text that was read, so the result can
// differ from the input: "example.com" gains a scheme.
tev::Result<std::string, Error> deserialize_sign_in_address(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto url = tev_url::UrlExtension::parse_loose_opts(text, tev_url::UrlExtension::kDefaultPrefix);
  if (!url) return tev::Err(d.place(Error::custom("invalid sign-in address")));
  return std::string(url->as_str());
}

tev::Result<tev_srp_x::X, Error> deserialize_srp_x(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto x = tev_srp_x::X::try_from_hex(tev_encoding::as_bytes(text));
  // Wiping comes before the check so that the hexadecimal x is cleared whether or not it parsed.
  tev::internal::secure_wipe(text);
  if (!x) return tev::Err(d.place(Error::custom(tev_log::to_log_string(x.error()))));
  return std::move(x).value();
}

// Reads the whole value into memory first, since the deserializer is consumed once while two
// shapes may have to be tried on the same data.
tev::Result<tev_crypto_muk::Muk, Error> deserialize_muk(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(Value value, tev_json::read<Value>(d));
  // Declared right after the value so that it covers every return below, the early error ones
  // included.
  const tev_json::WipedOnExit guard(value);
  std::optional<tev_jose::jwk::symmetric::Jwk> jwk;
  // Success here settles the shape: if the key is refused further down, the Cli shape is not
  // tried.
  if (auto as_jwk = tev_json::from_value<tev_jose::jwk::symmetric::Jwk>(value)) {
    jwk.emplace(std::move(as_jwk).value());
  } else {
      tev_json::ValueDeserializer inner(value);
      auto cli = read_cli_muk(inner);
      // The reason the Cli shape failed is dropped for one fixed text, since by now neither shape
      // has matched.
      if (!cli) {
        return tev::Err(d.place(Error::custom("data did not match any variant of untagged enum SupportedMukSerializations")));
      }
      auto built = jwk_of_cli(*cli);
      // These copies of the key material sit outside the guarded value, so they are wiped by hand,
      // and before the result is tested so that a failed build clears them too.
      tev::internal::secure_wipe(cli->k);
      cli->derivation.wipe_texts();
      if (!built) return tev::Err(d.place(std::move(built).error()));
      jwk.emplace(std::move(built).value());
  }
  auto muk = tev_crypto_muk::Muk::new_from_jwk(std::move(*jwk));
  if (!muk) return tev::Err(d.place(Error::custom(tev_log::to_log_string(muk.error()))));
  return std::move(muk).value();
}

// Whatever made the string read fail, a wrong kind for instance, the caller sees one fixed text.
// The id itself is not examined, so an empty string is accepted.
tev::Result<tev_uuid::Uuid<tev_uuid::Device>, Error> deserialize_device_uuid(tev_json::Deserializer& d) {
  auto text = tev_json::read<std::string>(d);
  if (!text) {
    return tev::Err(d.place(
        Error::custom("service account token is invalid: service account token did not contain device uuid")));
  }
  return tev_uuid::Uuid<tev_uuid::Device>(std::move(text).value());
}

// The order of the fields below is also the order of the array form and the order in which missing
// keys are reported, so it must not be rearranged. Values read by required_field start as empty
// optionals, while email and user_auth are filled in place.
tev::Result<ServiceAccountCredentials, Error> read_json(tev_json::Deserializer& d,
                                                        tev_json::Tag<ServiceAccountCredentials>) {
  std::optional<std::string> sign_in_address;
  tev_email_address::UserEmail email;
  std::optional<tev_crypto::secret_key::SecretKey> secret_key;
  std::optional<tev_srp_x::X> srp_x;
  std::optional<tev_crypto_muk::Muk> muk;
  tev_vq_types::auth::AuthUserAuthResponse user_auth;
  std::optional<tev_uuid::Uuid<tev_uuid::Device>> device_uuid;
  std::optional<tev_sdk_throttle_token::ThrottleSecret> throttle_secret;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"ServiceAccountCredentials"},
      tev_json::required_field("signInAddress", sign_in_address, deserialize_sign_in_address),
      tev_json::field("email", email),
      tev_json::required_field("secretKey", secret_key, tev_crypto::secret_key_text::read_secret_key),
      tev_json::required_field("srpX", srp_x, deserialize_srp_x),
      tev_json::required_field("muk", muk, deserialize_muk), tev_json::field("userAuth", user_auth),
      tev_json::required_field("deviceUuid", device_uuid, deserialize_device_uuid),
      tev_json::field("throttleSecret", throttle_secret, tev_sdk_throttle_token::read_optional_throttle_secret)));
  // Dereferencing is valid only because a missing required key has already returned above. The
  // values must follow the member order of the struct; throttle_secret stays an optional and may
  // be empty.
  return ServiceAccountCredentials{std::move(*sign_in_address), std::move(email),   std::move(*secret_key),
                                   std::move(*srp_x),           std::move(*muk),    std::move(user_auth),
                                   std::move(*device_uuid),     std::move(throttle_secret)};
}

}  // namespace tev_sdk_service_account::types
