/*
 * Makes key material with OpenSSL and writes it out as JWK and envelope JSON.
 * KeysetsFixture::create gives each keyset an id, a symmetric key and an RSA pair, and the first
 * keyset's pair wraps the second's symmetric key, so the order of the rounds matters. A vault key
 * goes through the same wrap to a keyset. Making or wrapping a key throws on an OpenSSL failure,
 * while unwrap answers none for an envelope it cannot open.
 */
#include "testing/test-server/keyset_fixture.h"

#include <nlohmann/json.hpp>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <stdexcept>
#include <utility>

#include "testing/test-server/account_fixture.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

// With these deleters the OpenSSL objects are freed on the throws and early returns below as well.
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxDeleter {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// With a null pointer passed in, OpenSSL allocates the number and leaves it to the caller, so
// BnPtr takes it over before anything else can throw.
std::string component(EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) throw std::runtime_error("RSA component missing");
  BnPtr bn(raw);
  return base64url_encode(bn_to_bytes(bn.get()));
}

}  // namespace

struct RsaKeyPairFixture::Key {
  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey;
};

RsaKeyPairFixture::RsaKeyPairFixture(const std::string& kid) : kid_(kid), key_(std::make_unique<Key>()) {
  key_->pkey.reset(EVP_RSA_gen(2048));
  if (!key_->pkey) throw std::runtime_error("RSA key generation failed");
  EVP_PKEY* k = key_->pkey.get();
  Json pub = {{"kty", "RSA"}, {"kid", kid}, {"alg", "RSA-OAEP-256"}, {"e", component(k, OSSL_PKEY_PARAM_RSA_E)},
              {"n", component(k, OSSL_PKEY_PARAM_RSA_N)}};
  public_jwk_ = pub.dump();
  // Besides n, e and d, the private text carries both primes and the values derived from them: dp
  // is d mod (p-1), dq is d mod (q-1) and qi is the inverse of q mod p.
  Json pri = {{"kty", "RSA"},
              {"kid", kid},
              {"alg", "RSA-OAEP-256"},
              {"n", component(k, OSSL_PKEY_PARAM_RSA_N)},
              {"e", component(k, OSSL_PKEY_PARAM_RSA_E)},
              {"d", component(k, OSSL_PKEY_PARAM_RSA_D)},
              {"p", component(k, OSSL_PKEY_PARAM_RSA_FACTOR1)},
              {"q", component(k, OSSL_PKEY_PARAM_RSA_FACTOR2)},
              {"dp", component(k, OSSL_PKEY_PARAM_RSA_EXPONENT1)},
              {"dq", component(k, OSSL_PKEY_PARAM_RSA_EXPONENT2)},
              {"qi", component(k, OSSL_PKEY_PARAM_RSA_COEFFICIENT1)},
              {"ext", true},
              {"key_ops", {"decrypt"}}};
  private_jwk_ = pri.dump();
}

// The destructor and the moves are defaulted here, after Key is complete, because unique_ptr<Key>
// cannot delete an incomplete type. A moved-from pair has no key left, so wrap and unwrap must not
// be called on it.
RsaKeyPairFixture::~RsaKeyPairFixture() = default;
RsaKeyPairFixture::RsaKeyPairFixture(RsaKeyPairFixture&&) noexcept = default;
RsaKeyPairFixture& RsaKeyPairFixture::operator=(RsaKeyPairFixture&&) noexcept = default;

// OAEP limits the plaintext: with a 256-byte modulus and SHA-256 it may have 256 - 2*32 - 2 = 190
// bytes, and a longer one throws. The JWK of a 32-byte key takes 131 bytes plus its kid, so it
// fits with a kid of up to 59 bytes.
std::string RsaKeyPairFixture::wrap(const std::string& plaintext) const {
  std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new(key_->pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1)
    throw std::runtime_error("RSA-OAEP set-up failed");
  const Bytes in = to_bytes(plaintext);
  std::size_t length = 0;
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &length, in.data(), in.size()) != 1)
    throw std::runtime_error("RSA-OAEP sizing failed");
  Bytes out(length);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &length, in.data(), in.size()) != 1)
    throw std::runtime_error("RSA-OAEP failed");
  out.resize(length);
  return Json{{"kid", kid_}, {"enc", "RSA-OAEP-256"}, {"cty", "b5+jwk+json"}, {"data", base64url_encode(out)}}.dump();
}

std::optional<std::string> RsaKeyPairFixture::unwrap(const std::string& envelope_json) const {
  const Json envelope = Json::parse(envelope_json, nullptr, /*allow_exceptions=*/false);
  // The object check comes first because value() throws on any other JSON type; a failed parse is
  // no object either. A missing kid becomes JSON null, which equals no string.
  if (!envelope.is_object() || envelope.value("kid", Json()) != kid_) return std::nullopt;
  const Json enc = envelope.value("enc", Json());
  // The name selects the hash for both OAEP and its mask function, and the two must match what the
  // sender used. An unknown name leaves md null and is refused below.
  const EVP_MD* md = enc == "RSA-OAEP-256" ? EVP_sha256() : enc == "RSA-OAEP" ? EVP_sha1() : nullptr;
  const Json data = envelope.value("data", Json());
  const std::optional<Bytes> in = data.is_string() ? base64url_decode(data.get<std::string>()) : std::nullopt;
  if (md == nullptr || !in) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new(key_->pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), md) != 1 || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), md) != 1)
    return std::nullopt;
  std::size_t length = 0;
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, in->data(), in->size()) != 1) return std::nullopt;
  Bytes out(length);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &length, in->data(), in->size()) != 1) return std::nullopt;
  // The sizing call gives only an upper bound, and the second call sets the real length. Without
  // this cut the text would end in leftover zero bytes.
  out.resize(length);
  return to_text(out);
}

std::string symmetric_jwk(const std::string& kid, const Bytes& key) {
  return Json{{"kty", "oct"},  {"kid", kid},  {"alg", "A256GCM"}, {"k", base64url_encode(key)},
              {"ext", true}, {"key_ops", {"encrypt", "decrypt"}}}
      .dump();
}

std::vector<std::string> KeysetsFixture::records() const {
  std::vector<std::string> out;
  for (const KeysetFixture& k : keysets) out.push_back(k.record);
  return out;
}

// The first round gives sn 1, encryptedBy "mp" and a symmetric key sealed under muk; the second
// gives sn 2, encryptedBy the first keyset's uuid and a symmetric key wrapped to the first
// keyset's RSA key.
KeysetsFixture KeysetsFixture::create(const Bytes& muk) {
  KeysetsFixture f;
  for (int i = 0; i < 2; ++i) {
    const std::string uuid = random_short_id();
    KeysetFixture k{uuid, random_bytes(32), RsaKeyPairFixture(uuid), ""};
    const std::string sym = symmetric_jwk(uuid, k.symmetric_key);
    const bool first = i == 0;
    // The sealed and wrapped texts are parsed again so that they nest in the record as objects,
    // not as escaped strings.
    Json record = {{"uuid", uuid},
                   {"encryptedBy", first ? "mp" : f.keysets[0].uuid},
                   {"sn", i + 1},
                   {"encPriKey", Json::parse(seal_envelope(k.symmetric_key, uuid, k.rsa.private_jwk()))},
                   {"encSymKey", Json::parse(first ? seal_envelope(muk, "mp", sym) : f.keysets[0].rsa.wrap(sym))},
                   {"pubKey", Json::parse(k.rsa.public_jwk())}};
    k.record = record.dump();
    f.keysets.push_back(std::move(k));
  }
  return f;
}

VaultKeyFixture VaultKeyFixture::create() { return VaultKeyFixture{random_short_id(), random_bytes(32)}; }

// The whole JWK is wrapped, not the bare bytes, so the vault key's kid travels with it.
std::string VaultKeyFixture::wrapped_to(const KeysetFixture& keyset) const {
  return keyset.rsa.wrap(symmetric_jwk(kid, key));
}

std::string VaultKeyFixture::seal(const std::string& plaintext) const { return seal_envelope(key, kid, plaintext); }

}  // namespace tev_test_server
