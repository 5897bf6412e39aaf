/*
 * Derives a share's id, token and AES key from one 32-byte secret, so whoever holds the secret can
 * rebuild all three. create only supplies random bytes and hands them to from_secret, which does
 * the whole derivation.
 */
#include "crypto/tev-crypto-item-keys/item_share.h"

#include <cctype>

#include "crypto/tev-crypto-muk/hkdf.h"
#include "crypto/tev-random/random.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/panic.h"

namespace tev_crypto_item_keys {
namespace {

// 16 derived bytes as lower-case Base32: 26 characters.
std::string derived_id(std::span<const std::uint8_t> secret, std::string_view label) {
  tev::SecretBytes bytes = tev_crypto_muk::hkdf_sha256(secret, label, 16);
  std::string text = tev_encoding::base32(bytes.span());
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Secret::Secret(tev::SecretBytes bytes) : bytes_(std::move(bytes)) {
  // Checks the member, because the parameter has already been moved from.
  if (bytes_.size() != kShareSecretLen) {
    tev_log::forward_panic(tev_log::LoggableString("an item-share secret must be 32 bytes"));
  }
}

tev::Result<ItemShareSecret, tev_crypto::Error> ItemShareSecret::create() {
  tev::SecretBytes bytes(kShareSecretLen);
  if (!tev_random::random_fill(bytes.span()).has_value()) return tev::Err(tev_crypto::Error::rng_error());
  return from_secret(Secret(std::move(bytes)));
}

tev::Result<ItemShareSecret, tev_crypto::Error> ItemShareSecret::from_secret(Secret secret) {
  // All three derivations read the secret, so they must come before it is moved into the result.
  // The id also names the key before being moved itself.
  tev_uuid::Uuid<tev_uuid::Share> id(derived_id(secret.bytes(), "share_item_uuid"));
  std::string token = derived_id(secret.bytes(), "share_item_token");
  tev::SecretBytes key_bytes = tev_crypto_muk::hkdf_sha256(secret.bytes(), "share_item_encryption_key", 32);
  auto key = tev_crypto_aes::AesKey::new_key(tev_jose::jwk::common::KeyAlgorithm::A256GCM,
                                             tev_crypto_kid::KeyId::from_cow(id.as_str()), key_bytes.span());
  // Released before the result is examined, so the success and error paths both drop it.
  key_bytes.clear_and_release();
  if (!key.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(key).error()));
  return ItemShareSecret(std::move(key).value(), std::move(secret), std::move(token), std::move(id));
}

tev::SecretString ItemShareSecret::display() const {
  std::string text = tev_encoding::base64url(secret_.bytes());
  tev::SecretString out(text);
  // text is an ordinary string that spells out the secret, so it is wiped once out has been built
  // from it.
  tev::internal::secure_wipe(text.data(), text.size());
  return out;
}

}  // namespace tev_crypto_item_keys
