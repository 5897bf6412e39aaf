// Test-only: an account made with OpenSSL alone, independently of the
// library's own RSA and AES code, and the readers of its records. Header-only;
// link OpenSSL::Crypto and tev_encoding.
#ifndef TEV_CRYPTO_TEV_KEYCHAIN_TESTING_ACCOUNT_FIXTURE_H_
#define TEV_CRYPTO_TEV_KEYCHAIN_TESTING_ACCOUNT_FIXTURE_H_

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-keychain/keychain.h"

namespace tev_keychain::testing {

namespace fx = tev_crypto_rsa::testing;
using fx::Bytes;

// An account made with OpenSSL alone: keyset A sealed by the unlock key
// (RSA-OAEP, SHA-1), B sealed to A with SHA-1, C sealed to B with SHA-256
// (an RSA-OAEP-256 key), vault keys sealed to C and to A.
struct Account {
  Bytes muk = fx::random_bytes(32);
  Bytes sym_a = fx::random_bytes(32), sym_b = fx::random_bytes(32), sym_c = fx::random_bytes(32);
  fx::OpensslRsaKey rsa_a = fx::OpensslRsaKey::generate(2048);
  fx::OpensslRsaKey rsa_b = fx::OpensslRsaKey::generate(2048);
  fx::OpensslRsaKey rsa_c = fx::OpensslRsaKey::generate(2048);
  Bytes vault_key_1 = fx::random_bytes(32), vault_key_2 = fx::random_bytes(32);

  // Joins the record's JSON from its parts. The envelopes are JSON already and go in unquoted,
  // which is also how the default "null" leaves the signing key out; uuid and by are quoted but
  // not escaped, so they must be plain ids.
  std::string record(std::string_view uuid, std::string_view by, std::string_view sym_envelope,
                     std::string_view pri_envelope, const fx::OpensslRsaKey& rsa,
                     std::string_view s_pri_envelope = "null", int sn = 1) const {
    return R"({"uuid":")" + std::string(uuid) + R"(","encryptedBy":")" + std::string(by) + R"(","sn":)" +
           std::to_string(sn) + R"(,"encPriKey":)" + std::string(pri_envelope) + R"(,"encSymKey":)" +
           std::string(sym_envelope) + R"(,"pubKey":)" + rsa.public_jwk(uuid, "RSA-OAEP") + R"(,"encSPriKey":)" +
           std::string(s_pri_envelope) + R"(,"spubKey":null})";
  }
  // The same kid goes on the envelope and into the private JWK. A caller that passes another id
  // than the symmetric key's gets a record that fails to unlock, as the ksX case in
  // KeysetFailuresEndTheUnlock does.
  std::string private_envelope(std::string_view kid, const Bytes& sym, const fx::OpensslRsaKey& rsa,
                               std::string_view alg) const {
    return fx::gcm_envelope(kid, sym, fx::as_bytes(rsa.private_jwk(kid, alg)));
  }
  // The root of the chain: the one record here sealed by the unlock key. Pass an envelope as s_pri
  // to add a signing key.
  std::string record_a(std::string_view s_pri = "null") const {
    return record("ksA", "mp", fx::gcm_envelope("mp", muk, fx::as_bytes(fx::symmetric_jwk("ksA", sym_a))),
                  private_envelope("ksA", sym_a, rsa_a, "RSA-OAEP"), rsa_a, s_pri, 7);
  }
  std::string record_b() const {
    return record("ksB", "ksA", fx::oaep_envelope(rsa_a, "ksA", false, fx::as_bytes(fx::symmetric_jwk("ksB", sym_b))),
                  private_envelope("ksB", sym_b, rsa_b, "RSA-OAEP-256"), rsa_b);
  }
  // true selects SHA-256, which matches the RSA-OAEP-256 algorithm in B's private JWK; record_b
  // passes false because A's key is RSA-OAEP with SHA-1.
  std::string record_c() const {
    return record("ksC", "ksB", fx::oaep_envelope(rsa_b, "ksB", true, fx::as_bytes(fx::symmetric_jwk("ksC", sym_c))),
                  private_envelope("ksC", sym_c, rsa_c, "RSA-OAEP-256"), rsa_c);
  }
  std::string vault_envelope_1() const {
    return fx::oaep_envelope(rsa_c, "ksC", true, fx::as_bytes(fx::symmetric_jwk("vk1", vault_key_1)));
  }
  std::string vault_envelope_2() const {
    return fx::oaep_envelope(rsa_a, "ksA", false, fx::as_bytes(fx::symmetric_jwk("vk2", vault_key_2)));
  }
};

// Built on the first call and kept for the process, so the three RSA key generations run once. The
// tests share it, so it must stay constant.
inline const Account& account() {
  static const Account a;
  return a;
}

// Throws on a record that does not parse, so a broken fixture shows up as an exception and not as
// an unlock error.
inline EncryptedKeyset keyset(const std::string& text) {
  auto k = EncryptedKeyset::from_text(text);
  if (!k.has_value()) throw std::runtime_error(k.error().display());
  return std::move(k).value();
}

inline std::vector<EncryptedKeyset> keysets(std::initializer_list<std::string> texts) {
  std::vector<EncryptedKeyset> out;
  for (const std::string& t : texts) out.push_back(keyset(t));
  return out;
}

inline tev_crypto_jweb::JweB envelope(const std::string& text) {
  auto e = tev_crypto_jweb::JweB::from_text(text);
  if (!e.has_value()) throw std::runtime_error("bad envelope " + text);
  return std::move(e).value();
}

// The JWK gets the kid "mp", the same id that record_a puts on the envelope it seals with this
// key.
inline tev_crypto_muk::Muk muk(const Bytes& bytes) {
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(fx::symmetric_jwk("mp", bytes));
  auto m = tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value());
  if (!m.has_value()) throw std::runtime_error("bad muk");
  return std::move(m).value();
}

}  // namespace tev_keychain::testing

#endif  // TEV_CRYPTO_TEV_KEYCHAIN_TESTING_ACCOUNT_FIXTURE_H_
