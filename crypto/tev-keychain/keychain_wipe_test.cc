// Unlocking a keychain and opening and sealing with its vault keys leaves
// none of the keys (private RSA components, keyset and vault keys, in their
// texts or as bytes) in memory given back through operator delete. Its own
// program: it replaces operator new and delete to search what is freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/tev-keychain/keychain.h"
#include "crypto/tev-keychain/testing/account_fixture.h"
#include "foundation/tev-base/testing/freed_memory_watch.h"

namespace tev_keychain {
namespace {

namespace fx = tev_crypto_rsa::testing;
using testing::account;

std::string bytes_text(const fx::Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(KeychainWipe, KeysLeaveNoCopyBehind) {
  const testing::Account& a = account();
  const auto records = testing::keysets({a.record_a(), a.record_b(), a.record_c()});
  const auto v1 = testing::envelope(a.vault_envelope_1());
  const auto v2 = testing::envelope(a.vault_envelope_2());
  const std::string item = R"({"title":"Login","fields":[]})";
  const auto sealed_item = testing::envelope(fx::gcm_envelope("vk1", a.vault_key_1, fx::as_bytes(item)));
  struct Secret {
    std::string what, bytes;
  };
  std::vector<Secret> secrets = {
      {"the unlock key", bytes_text(a.muk)},
      {"keyset key A", bytes_text(a.sym_a)},
      {"keyset key B, as text", fx::b64url(a.sym_b)},
      {"keyset key C", bytes_text(a.sym_c)},
      {"vault key 1", bytes_text(a.vault_key_1)},
      {"vault key 2, as text", fx::b64url(a.vault_key_2)},
  };
  for (const auto* rsa : {&a.rsa_a, &a.rsa_b, &a.rsa_c}) {
    secrets.push_back({"a private exponent", bytes_text(rsa->d)});
    secrets.push_back({"a private exponent, as text", fx::b64url(rsa->d)});
    secrets.push_back({"a prime, as text", fx::b64url(rsa->p)});
  }
  for (const Secret& s : secrets) {
    std::size_t left = 0;
    {
      const tev::testing::FreedMemoryWatch watch(s.bytes);
      {
        const EncryptedVaultKey pairs[] = {{v1, VaultUuid("vault-1")}, {v2, VaultUuid("vault-2")}};
        auto unlocked = Keychain::unlock_with_muk(testing::muk(a.muk), records, pairs);
        ASSERT_TRUE(unlocked.has_value());
        ASSERT_TRUE(unlocked->failed_vaults.empty());
        auto opened = unlocked->keychain.decrypt_jwe_b(sealed_item, VaultUuid("vault-1"));
        ASSERT_TRUE(opened.has_value());
        auto sealed = unlocked->keychain.encrypt_with_vault_key(fx::as_bytes(item), VaultUuid("vault-2"));
        ASSERT_TRUE(sealed.has_value());
      }
      left = watch.blocks_holding_it();
    }
    EXPECT_EQ(left, 0u) << s.what;
  }
}

}  // namespace
}  // namespace tev_keychain
