/*
 * Turns account key text, plain or masked, into a SecretKey. The JSON reader looks at the ending
 * first: text ending in "obfus" is unmasked, and the outcome goes to SecretKey::try_from, which
 * tries the accepted shapes through try_parse. Temporary copies of the key are kept in wiping
 * types or wiped by hand.
 */
#include "crypto/tev-crypto/secret_key.h"

#include <algorithm>

#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto::secret_key {
namespace {

constexpr std::size_t kIdLength = 6;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

tev::Result<SecretKey, SecretKeyError> try_parse(std::string_view text, std::string_view version,
                                                 std::size_t secret_length) {
  tev::SecretString filtered;
  filtered.reserve(text.size());
  for (char c : text) {
    const char u = upper(c);
    if (kSecretKeyAlphabet.find(u) != std::string_view::npos) filtered.push_back(u);
  }
  const std::size_t version_length = version.empty() ? 2 : version.size();
  const std::string_view f = filtered.view();
  // Checked before any splitting, so the substr calls below stay in range. For "A3" with 26 secret
  // characters the sum is 2 + 6 + 26 = 34.
  if (f.size() != version_length + kIdLength + secret_length) return tev::Err(SecretKeyError::bad_length(f.size()));
  const std::string_view found = f.substr(0, version_length);
  if (!version.empty() && found != version) return tev::Err(SecretKeyError::bad_version(std::string(found)));
  return SecretKey{std::string(found), tev_uuid::Uuid<tev_uuid::AccountKey>(f.substr(version_length, kIdLength)),
                   tev::SecretString(f.substr(version_length + kIdLength))};
}

tev::Result<SecretKey, SecretKeyError> SecretKey::try_from(const tev_opaque_types::OpaqueString& text) {
  // Errors of the first two attempts are dropped. The last accepts any version, so it can fail on
  // length alone, and that is the error callers see.
  if (auto key = try_parse(text.as_str(), "A2", 25); key.has_value()) return key;
  if (auto key = try_parse(text.as_str(), "A3", 26); key.has_value()) return key;
  return try_parse(text.as_str(), "", 26);
}

tev::Result<SecretKey, SecretKeyError> SecretKey::try_from(tev_opaque_types::OpaqueString&& text) {
  // Takes the text over, so that it is released when this function returns, on success and failure
  // alike.
  tev_opaque_types::OpaqueString owned = std::move(text);
  return try_from(static_cast<const tev_opaque_types::OpaqueString&>(owned));
}

}  // namespace tev_crypto::secret_key

namespace tev_crypto::obfuscation {

std::optional<tev_opaque_types::OpaqueString> deobfuscate(std::string_view text) {
  constexpr std::string_view kSuffix = "obfus";
  if (text.size() < kSuffix.size() || text.substr(text.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  auto decoded = tev_encoding::from_hex(text.substr(0, text.size() - kSuffix.size()));
  if (!decoded.has_value()) return std::nullopt;
  const auto& mask = tev::settings::kSecretKeyMask;
  const std::size_t n = std::min(decoded->size(), mask.size());
  tev_opaque_types::OpaqueString out;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>((*decoded)[i] ^ mask[i]);
    // The byte is a code point (Latin-1), written as UTF-8.
    if (b < 0x80) {
      const char c = static_cast<char>(b);
      out.push_str(std::string_view(&c, 1));
    } else {
      // Two-byte UTF-8: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
      const char pair[2] = {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
      out.push_str(std::string_view(pair, 2));
    }
  }
  // The decoded bytes sit in an ordinary buffer, so they are cleared before it is freed.
  tev::internal::secure_wipe(decoded->data(), decoded->size());
  return out;
}

}  // namespace tev_crypto::obfuscation

namespace tev_crypto::secret_key_text {

tev::Result<secret_key::SecretKey, tev_json::Error> read_secret_key(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string read, tev_json::read<std::string>(d));
  tev_opaque_types::OpaqueString text(std::move(read));
  std::optional<tev_opaque_types::OpaqueString> unmasked;
  if (text.as_str().ends_with("obfus")) {
    unmasked = obfuscation::deobfuscate(text.as_str());
    // Text with the suffix is never retried as a plain key.
    if (!unmasked.has_value()) return tev::Err(d.place(tev_json::Error::custom("secret key was not encoded correctly")));
  }
  // Both branches are moved, which selects the overload that consumes its argument.
  auto key = secret_key::SecretKey::try_from(unmasked.has_value() ? std::move(*unmasked) : std::move(text));
  if (!key.has_value()) return tev::Err(d.place(tev_json::Error::custom(std::string(key.error().text()))));
  return std::move(key).value();
}

}  // namespace tev_crypto::secret_key_text
