/*
 * Builds and signs v4.public tokens with OpenSSL's Ed25519. A 32-byte seed is expanded to a
 * 64-byte secret key by secret_key_from_seed, and sign_v4_public runs the same expansion again to
 * check the key it is given. It then signs the pae encoding of the header, message, footer and
 * implicit assertion, and assembles the token text. Failures come back as the same empty
 * SigningError, so callers cannot tell the causes apart.
 */
#include "sdk/tev-sdk-throttle-token/paseto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

#include "foundation/tev-encoding/encoding.h"

namespace tev_sdk_throttle_token::paseto {
namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Writes the lowest byte first after clearing bit 63. For example 300, which is 0x012C, gives 2C
// 01 and six zero bytes.
void append_le64(std::vector<std::uint8_t>& out, std::uint64_t n) {
  n &= ~(std::uint64_t{1} << 63);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

// Null stands both for a seed that is not 32 bytes and for a refusal by OpenSSL, so callers test
// the pointer before use.
Pkey key_of_seed(std::span<const std::uint8_t> seed) {
  if (seed.size() != 32) return nullptr;
  return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
}

}  // namespace

// Two pieces "ab" and "" take 26 bytes: the count 2, the length 2, the two letters, then the
// length 0.
std::vector<std::uint8_t> pae(std::initializer_list<std::span<const std::uint8_t>> pieces) {
  std::vector<std::uint8_t> out;
  append_le64(out, pieces.size());
  for (std::span<const std::uint8_t> piece : pieces) {
    append_le64(out, piece.size());
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

tev::Result<tev::SecretBytes, SigningError> secret_key_from_seed(std::span<const std::uint8_t> seed) {
  Pkey key = key_of_seed(seed);
  if (key == nullptr) return tev::Err(SigningError{});
  tev::SecretBytes sk(kSecretKeyBytes);
  std::copy(seed.begin(), seed.end(), sk.data());
  // On entry this is the room left after the seed; the call overwrites it with the number of bytes
  // written, which is checked too.
  std::size_t len = 32;
  if (EVP_PKEY_get_raw_public_key(key.get(), sk.data() + 32, &len) != 1 || len != 32) {
    return tev::Err(SigningError{});
  }
  return sk;
}

tev::Result<std::string, SigningError> sign_v4_public(std::span<const std::uint8_t> secret_key,
                                                      std::string_view message, std::string_view footer,
                                                      std::string_view implicit_assertion) {
  // Must come first, because taking the first 32 bytes of a shorter span is undefined.
  if (secret_key.size() != kSecretKeyBytes) return tev::Err(SigningError{});
  // The second half must be the public key of the first.
  auto derived = secret_key_from_seed(secret_key.first(32));
  if (!derived || CRYPTO_memcmp(derived->data() + 32, secret_key.data() + 32, 32) != 0) {
    return tev::Err(SigningError{});
  }
  // The signing key is made from the seed alone, so OpenSSL would not notice a wrong second half;
  // the comparison above is what catches it.
  Pkey key = key_of_seed(secret_key.first(32));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // The digest argument stays null because Ed25519 does its own hashing, and the data must go
  // through a single EVP_DigestSign call.
  if (key == nullptr || ctx == nullptr || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return tev::Err(SigningError{});
  }
  const std::vector<std::uint8_t> signed_bytes =
      pae({tev_encoding::as_bytes(kV4PublicHeader), tev_encoding::as_bytes(message), tev_encoding::as_bytes(footer),
           tev_encoding::as_bytes(implicit_assertion)});
  std::vector<std::uint8_t> body(message.begin(), message.end());
  // Makes room for the signature directly after the message. A 2-byte message gives 66 bytes,
  // which become 88 base64url characters.
  body.resize(message.size() + kSignatureBytes);
  std::size_t sig_len = kSignatureBytes;
  if (EVP_DigestSign(ctx.get(), body.data() + message.size(), &sig_len, signed_bytes.data(), signed_bytes.size()) !=
          1 ||
      sig_len != kSignatureBytes) {
    return tev::Err(SigningError{});
  }
  std::string token(kV4PublicHeader);
  token += tev_encoding::base64url(body);
  // With an empty footer the dot is left out as well, though the footer was still signed as a
  // piece of length 0.
  if (!footer.empty()) {
    token += '.';
    token += tev_encoding::base64url(tev_encoding::as_bytes(footer));
  }
  return token;
}

}  // namespace tev_sdk_throttle_token::paseto
