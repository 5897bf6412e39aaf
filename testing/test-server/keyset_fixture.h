// The account's keysets as the test server makes them at start, with OpenSSL:
// a first keyset whose symmetric key is sealed with the account unlock key
// (key id "mp"), a second whose symmetric key is wrapped with RSA-OAEP-256 to
// the first one's RSA key, and vault keys wrapped to a keyset the same way.
// Every private key travels sealed under its keyset's symmetric key.
#ifndef TEV_TESTING_TEST_SERVER_KEYSET_FIXTURE_H_
#define TEV_TESTING_TEST_SERVER_KEYSET_FIXTURE_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/test-server/codec.h"

namespace tev_test_server {

// One RSA-2048 key pair with its public and private JWK texts.
class RsaKeyPairFixture {
 public:
  explicit RsaKeyPairFixture(const std::string& kid);
  ~RsaKeyPairFixture();
  RsaKeyPairFixture(RsaKeyPairFixture&&) noexcept;
  RsaKeyPairFixture& operator=(RsaKeyPairFixture&&) noexcept;

  const std::string& kid() const { return kid_; }
  const std::string& public_jwk() const { return public_jwk_; }
  const std::string& private_jwk() const { return private_jwk_; }
  // {"kid":<kid>,"enc":"RSA-OAEP-256","data":...}: the plaintext wrapped to this key.
  std::string wrap(const std::string& plaintext) const;
  // The plaintext of an envelope {"kid":<kid>,"enc":"RSA-OAEP" (SHA-1) or
  // "RSA-OAEP-256","data":...} wrapped to this key; none when it is another
  // key's, malformed or does not open.
  std::optional<std::string> unwrap(const std::string& envelope_json) const;

 private:
  struct Key;
  std::string kid_;
  std::unique_ptr<Key> key_;
  std::string public_jwk_;
  std::string private_jwk_;
};

// {"kty":"oct","kid":..,"alg":"A256GCM","k":..,"ext":true,"key_ops":["encrypt","decrypt"]}
std::string symmetric_jwk(const std::string& kid, const Bytes& key);

struct KeysetFixture {
  std::string uuid;
  Bytes symmetric_key;  // 32 bytes, key id `uuid`
  RsaKeyPairFixture rsa;
  std::string record;  // the keyset record as the server lists it
};

struct KeysetsFixture {
  std::vector<KeysetFixture> keysets;  // the "mp" keyset first, then one wrapped to it
  std::vector<std::string> records() const;

  // `muk` is the account unlock key (32 bytes).
  static KeysetsFixture create(const Bytes& muk);
};

// A vault's key and its envelopes: the key wrapped to a keyset, and texts sealed under it.
struct VaultKeyFixture {
  std::string kid;
  Bytes key;  // 32 bytes
  static VaultKeyFixture create();
  std::string wrapped_to(const KeysetFixture& keyset) const;
  std::string seal(const std::string& plaintext) const;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_KEYSET_FIXTURE_H_
