/*
 * Wraps OpenSSL calls in functions that take and return byte vectors, strings and owning pointers.
 * Contexts, keys and numbers sit in unique_ptrs with matching deleters, so they are freed on early
 * returns and throws alike. Failures split in two: producing functions throw, while aes_gcm_open
 * and ed25519_verify, which judge input from a peer, report a bad value through their result.
 */
#include "testing/test-server/server_crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace tev_test_server {
namespace {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

Bytes sha256(const Bytes& data) {
  Bytes out(SHA256_DIGEST_LENGTH);
  SHA256(data.data(), data.size(), out.data());
  return out;
}

Bytes sha256(std::string_view data) { return sha256(to_bytes(data)); }

Bytes hmac_sha256(const Bytes& key, const Bytes& message) {
  Bytes out(32);
  unsigned int len = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), out.data(),
           &len) == nullptr)
    throw std::runtime_error("HMAC failed");
  return out;
}

Bytes random_bytes(std::size_t n) {
  Bytes out(n);
  // Zero bytes is a valid request and returns an empty vector without asking OpenSSL.
  if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("RAND_bytes failed");
  return out;
}

bool equal_consttime(const Bytes& a, const Bytes& b) {
  // The lengths are compared first because CRYPTO_memcmp reads the same count from both buffers;
  // only a length difference can end the comparison early.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The cipher is set first, then the nonce length, and only then the key and nonce, because OpenSSL
// must know the length before it reads the nonce. GCM adds no padding, so the ciphertext is as
// long as the plaintext and the tag goes right after it: 5 bytes of plaintext give 21 bytes.
Bytes aes_gcm_seal(const Bytes& key, const Bytes& nonce, const Bytes& plaintext) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  Bytes out(plaintext.size() + 16);
  int len = 0, fin = 0;
  if (key.size() != 32 || !ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data(), &len, plaintext.data(), static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + len, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.data() + plaintext.size()) != 1)
    throw std::runtime_error("AES-GCM seal failed");
  return out;
}

// Sealed input of exactly 16 bytes is a tag over an empty plaintext and can still open. Anything
// shorter is refused before the subtraction, which would otherwise wrap around.
std::optional<Bytes> aes_gcm_open(const Bytes& key, const Bytes& nonce, const Bytes& sealed) {
  if (key.size() != 32 || sealed.size() < 16) return std::nullopt;
  const std::size_t n = sealed.size() - 16;
  Bytes tag(sealed.begin() + static_cast<long>(n), sealed.end());
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  Bytes out(n);
  int len = 0, fin = 0;
  // The tag has to be set before EVP_DecryptFinal_ex, which is the call that compares it. Until
  // that call succeeds, out holds unauthenticated plaintext, so every failure returns nullopt
  // instead of the buffer.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out.data(), &len, sealed.data(), static_cast<int>(n)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &fin) != 1)
    return std::nullopt;
  return out;
}

Bytes ed25519_public_key(const Bytes& seed) {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
  Bytes out(32);
  std::size_t len = out.size();
  // A seed of the wrong length makes OpenSSL return no key, which ends in this throw.
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), out.data(), &len) != 1 || len != 32)
    throw std::runtime_error("Ed25519 key failed");
  return out;
}

bool ed25519_verify(const Bytes& public_key, const Bytes& message, const Bytes& signature) {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!key || !ctx || signature.size() != 64) return false;
  // The digest argument is null because Ed25519 does its own hashing; it also needs the whole
  // message in one EVP_DigestVerify call, not in updates.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

BnPtr bn_new() {
  BnPtr n(BN_new());
  if (!n) throw std::runtime_error("BN_new failed");
  return n;
}

BnPtr bn_from_bytes(const Bytes& big_endian) {
  BnPtr n(BN_bin2bn(big_endian.data(), static_cast<int>(big_endian.size()), nullptr));
  if (!n) throw std::runtime_error("BN_bin2bn failed");
  return n;
}

// Zero has no significant bytes and gives an empty vector.
Bytes bn_to_bytes(const BIGNUM* n) {
  Bytes out(static_cast<std::size_t>(BN_num_bytes(n)));
  BN_bn2bin(n, out.data());
  return out;
}

// Throws when the number needs more than width bytes, so it is never truncated. With width 4, the
// number 258 becomes 00 00 01 02.
Bytes bn_to_padded(const BIGNUM* n, std::size_t width) {
  Bytes out(width);
  if (BN_bn2binpad(n, out.data(), static_cast<int>(width)) < 0) throw std::runtime_error("number too wide");
  return out;
}

std::string bn_to_lower_hex(const BIGNUM* n) {
  // Hex of whole bytes can start with a zero digit: 10 encodes as "0a" and is cut to "a". Zero
  // encodes as an empty string, which finds no digit and becomes "0".
  std::string hex = hex_encode(bn_to_bytes(n));
  const auto first = hex.find_first_not_of('0');
  return first == std::string::npos ? "0" : hex.substr(first);
}

std::string bn_to_upper_hex(const BIGNUM* n) {
  char* hex = BN_bn2hex(n);
  if (hex == nullptr) throw std::runtime_error("BN_bn2hex failed");
  std::string out(hex);
  // BN_bn2hex allocates the string, so it is copied and then released with OpenSSL's own free.
  OPENSSL_free(hex);
  return out;
}

}  // namespace tev_test_server
