// Test-only fixtures made with OpenSSL, independently of the library's own
// RSA and AES code: RSA keys with their JWK texts, RSA-OAEP and AES-256-GCM
// sealing, and envelope texts. Header-only; link OpenSSL::Crypto and
// tev_encoding.
#ifndef TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_OPENSSL_FIXTURES_H_
#define TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_OPENSSL_FIXTURES_H_

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_rsa::testing {

using Bytes = std::vector<std::uint8_t>;

inline std::string b64url(std::span<const std::uint8_t> bytes) { return tev_encoding::base64url(bytes); }
// Views the characters without copying them, so the text must outlive the span.
inline std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline Bytes random_bytes(std::size_t n) {
  Bytes out(n);
  // Zero bytes are a valid request and skip the call.
  if (n != 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("RAND_bytes");
  return out;
}

// Deleter for the shared_ptr in OpensslRsaKey, which would otherwise call delete on an OpenSSL
// object.
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};

// An RSA key made by OpenSSL, with its eight components as big-endian bytes.
struct OpensslRsaKey {
  // Copies of the struct share this key. Changing n or e in a copy alters only its JWK texts;
  // oaep_encrypt and oaep_decrypt go on using the original key held here.
  std::shared_ptr<EVP_PKEY> pkey;
  Bytes n, e, d, p, q, dp, dq, qi;

  // Reads one number from the key under its OpenSSL parameter name, which is also the exception
  // text. The result has no leading zero bytes: an exponent of 65537 becomes the three bytes 01 00
  // 01.
  static Bytes component(EVP_PKEY* pkey, const char* name) {
    // Must start as null, which makes OpenSSL allocate the number; it is then ours to free.
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(pkey, name, &bn) != 1) throw std::runtime_error(name);
    Bytes out(static_cast<std::size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    // Clears the memory as well, since the number may be a private component.
    BN_clear_free(bn);
    return out;
  }

  static OpensslRsaKey generate(unsigned bits) {
    EVP_PKEY* raw = EVP_RSA_gen(bits);
    if (raw == nullptr) throw std::runtime_error("EVP_RSA_gen");
    OpensslRsaKey k;
    // Ownership passes on before the components are read, so a throw from component() does not
    // leak the key.
    k.pkey.reset(raw, PkeyFree{});
    k.n = component(raw, OSSL_PKEY_PARAM_RSA_N);
    k.e = component(raw, OSSL_PKEY_PARAM_RSA_E);
    k.d = component(raw, OSSL_PKEY_PARAM_RSA_D);
    k.p = component(raw, OSSL_PKEY_PARAM_RSA_FACTOR1);
    k.q = component(raw, OSSL_PKEY_PARAM_RSA_FACTOR2);
    // The exponents are d mod (p - 1) and d mod (q - 1), and the coefficient is the inverse of q
    // mod p. This order matches the JWK names dp, dq and qi.
    k.dp = component(raw, OSSL_PKEY_PARAM_RSA_EXPONENT1);
    k.dq = component(raw, OSSL_PKEY_PARAM_RSA_EXPONENT2);
    k.qi = component(raw, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
    return k;
  }

  // The private JWK text; `extra` is inserted verbatim after the components
  // (e.g. R"(,"key_ops":["decrypt"])").
  std::string private_jwk(std::string_view kid, std::string_view alg, std::string_view extra = "") const {
    // kid and alg are inserted without JSON escaping, so they must not contain quotes or
    // backslashes. An unsupported alg is written as given, which lets tests build keys that are to
    // be refused.
    std::string s = R"({"kty":"RSA","kid":")" + std::string(kid) + R"(","alg":")" + std::string(alg) + '"';
    const std::pair<const char*, const Bytes*> parts[] = {{"n", &n},   {"e", &e},   {"d", &d},   {"p", &p},
                                                          {"q", &q},   {"dp", &dp}, {"dq", &dq}, {"qi", &qi}};
    for (const auto& [name, bytes] : parts) s += ",\"" + std::string(name) + "\":\"" + b64url(*bytes) + '"';
    // Needs its own leading comma, because none is added here.
    s += extra;
    s += '}';
    return s;
  }
  // Uses n and e only, so no private component can get into the text.
  std::string public_jwk(std::string_view kid, std::string_view alg) const {
    return R"({"kty":"RSA","kid":")" + std::string(kid) + R"(","alg":")" + std::string(alg) + R"(","e":")" +
           b64url(e) + R"(","n":")" + b64url(n) + R"("})";
  }

  // RSAES-OAEP with SHA-1 (sha256 = false) or SHA-256, empty label.
  Bytes oaep_encrypt(std::span<const std::uint8_t> plaintext, bool sha256) const {
    return oaep(plaintext, sha256, true);
  }
  Bytes oaep_decrypt(std::span<const std::uint8_t> ciphertext, bool sha256) const {
    return oaep(ciphertext, sha256, false);
  }

 private:
  // Serves both directions, which differ only in the init call and the step function. The digest
  // is set for the label hash and for MGF1 alike; with different digests the two sides would not
  // understand each other.
  Bytes oaep(std::span<const std::uint8_t> in, bool sha256, bool encrypt) const {
    using Step = int (*)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*, std::size_t);
    const Step step = encrypt ? &EVP_PKEY_encrypt : &EVP_PKEY_decrypt;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey.get(), nullptr);
    Bytes out;
    std::size_t len = 0;
    // The last call passes a null output and only asks for the buffer size, which is an upper
    // bound.
    bool ok = ctx != nullptr && (encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) == 1 &&
              EVP_PKEY_CTX_set_rsa_oaep_md(ctx, sha256 ? EVP_sha256() : EVP_sha1()) == 1 &&
              EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, sha256 ? EVP_sha256() : EVP_sha1()) == 1 &&
              step(ctx, nullptr, &len, in.data(), in.size()) == 1;
    if (ok) {
      out.resize(len);
      ok = step(ctx, out.data(), &len, in.data(), in.size()) == 1;
      // The second call sets the true length. When decrypting, a 2048-bit key asks for 256 bytes,
      // and a 32-byte plaintext then shrinks the buffer to 32.
      out.resize(len);
    }
    EVP_PKEY_CTX_free(ctx);
    if (!ok) throw std::runtime_error(encrypt ? "oaep encrypt" : "oaep decrypt");
    return out;
  }
};

// AES-256-GCM with a 12-byte nonce and empty additional data: ciphertext then tag.
inline Bytes gcm_seal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                      std::span<const std::uint8_t> plaintext) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // GCM does not pad, so the 16 extra bytes are exactly the tag: 5 bytes of plaintext give 21.
  Bytes out(plaintext.size() + 16);
  int len = 0;
  int total = 0;
  // Initialised in two stages because the nonce length must be set before the nonce is given. The
  // key must hold 32 bytes; OpenSSL gets a bare pointer and cannot check it.
  bool ok = ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), iv.data()) == 1 &&
            EVP_EncryptUpdate(ctx, out.data(), &len, plaintext.data(), static_cast<int>(plaintext.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx, out.data() + total, &len) == 1;
  total += len;
  // The tag exists only after the Final call, and it goes right behind the ciphertext.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + total) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("gcm seal");
  return out;
}

// Opens ciphertext-then-tag sealed with AES-256-GCM; throws when it does not authenticate.
inline Bytes gcm_open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                      std::span<const std::uint8_t> sealed) {
  // Without this check the subtraction below would wrap around: 10 - 16 is a huge std::size_t.
  if (sealed.size() < 16) throw std::runtime_error("gcm open: short");
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Bytes out(sealed.size() - 16);
  int len = 0;
  // The tag, the last 16 bytes, is set before the Final call, which compares it. Decrypted bytes
  // already lie in out by then, but they are returned only when the comparison succeeds.
  bool ok = ctx != nullptr && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.data(), iv.data()) == 1 &&
            EVP_DecryptUpdate(ctx, out.data(), &len, sealed.data(), static_cast<int>(out.size())) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16,
                                const_cast<std::uint8_t*>(sealed.data() + out.size())) == 1 &&
            EVP_DecryptFinal_ex(ctx, out.data() + len, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("gcm open");
  return out;
}

// An envelope text; `iv` absent leaves "iv" out.
inline std::string envelope_json(std::string_view kid, std::string_view enc, const std::optional<Bytes>& iv,
                                 std::span<const std::uint8_t> data) {
  // "data" is written even when empty, so a test for an envelope without it has to spell out its
  // own text. kid and enc are not escaped.
  std::string s = R"({"cty":"vq+jwk+json","kid":")" + std::string(kid) + R"(","enc":")" + std::string(enc) + '"';
  if (iv.has_value()) s += R"(,"iv":")" + b64url(*iv) + '"';
  s += R"(,"data":")" + b64url(data) + R"("})";
  return s;
}

// An AES-GCM envelope of `plaintext` under `key` named `kid`.
inline std::string gcm_envelope(std::string_view kid, std::span<const std::uint8_t> key,
                                std::span<const std::uint8_t> plaintext) {
  // A new nonce for each envelope, so sealing the same plaintext twice under one key gives
  // different texts.
  Bytes iv = random_bytes(12);
  return envelope_json(kid, "A256GCM", iv, gcm_seal(key, iv, plaintext));
}

// An RSA-OAEP envelope to `key` named `kid`.
inline std::string oaep_envelope(const OpensslRsaKey& key, std::string_view kid, bool sha256,
                                 std::span<const std::uint8_t> plaintext) {
  // The same flag picks the digest and the "enc" name, so they agree. kid is free and need not
  // belong to the key.
  return envelope_json(kid, sha256 ? "RSA-OAEP-256" : "RSA-OAEP", std::nullopt, key.oaep_encrypt(plaintext, sha256));
}

// A symmetric JWK text for 32 key bytes.
inline std::string symmetric_jwk(std::string_view kid, std::span<const std::uint8_t> key) {
  // The length of key is not checked; other sizes are encoded as they are.
  return R"({"kty":"oct","kid":")" + std::string(kid) + R"(","alg":"A256GCM","k":")" + b64url(key) +
         R"(","ext":true,"key_ops":["encrypt","decrypt"]})";
}

}  // namespace tev_crypto_rsa::testing

#endif  // TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_OPENSSL_FIXTURES_H_
