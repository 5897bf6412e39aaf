/*
 * Unlocks keychains from records and envelopes that OpenSSL sealed, then checks what opens, what
 * fails and with which error text. The JSON texts pass through the fixture's parsers and reach
 * Keychain::unlock_with_muk together with the unlock key and, in some tests, pairs of sealed vault
 * key and vault id. The tests share one constant account with random keys, in which keyset A is
 * sealed by the unlock key, B to A and C to B. Because the keys change from run to run, the checks
 * compare plaintexts, key ids and error texts, not ciphertexts.
 */
#include "crypto/tev-keychain/keychain.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "crypto/tev-keychain/testing/account_fixture.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-log/testing/log_capture.h"

namespace tev_keychain {
namespace {

namespace fx = tev_crypto_rsa::testing;
using fx::Bytes;

using testing::Account;
using testing::account;
using testing::envelope;
using testing::keyset;
using testing::keysets;
using testing::muk;

std::string text(const tev::SecretBytes& b) { return std::string(b.span().begin(), b.span().end()); }

// Gives "ok" for a success, so one comparison with an expected error text also fails when the
// unlock unexpectedly works.
std::string error_text(const tev::Result<UnlockResult, KeychainError>& r) {
  return r.has_value() ? "ok" : tev_log::to_log_string(r.error());
}

const VaultUuid kVault1("vault-1");
const VaultUuid kVault2("vault-2");
const VaultUuid kVault3("vault-3");

// Vault 1's key is sealed to keyset C, so opening it takes the whole chain: unlock key, A, B, C.
// Vault 2's key is sealed to A and takes the first link alone.
TEST(Keychain, UnlocksTheChainAndOpensVaultItems) {
  const Account& a = account();
  const auto records = keysets({a.record_a(), a.record_b(), a.record_c()});
  const auto v1 = envelope(a.vault_envelope_1());
  const auto v2 = envelope(a.vault_envelope_2());
  const EncryptedVaultKey pairs[] = {{v1, kVault1}, {v2, kVault2}};
  auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records, pairs);
  ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
  const Keychain& kc = unlocked->keychain;
  EXPECT_TRUE(unlocked->failed_vaults.empty());
  EXPECT_EQ(kc.keysets().size(), 3u);
  EXPECT_EQ(kc.active_keyset_id().as_str(), "ksA");
  ASSERT_NE(kc.get_active_keyset(), nullptr);
  // record_a sets sn to 7 and the other records keep the default 1, so this tells keyset A from B
  // and C.
  EXPECT_EQ(kc.get_active_keyset()->sn(), 7);
  EXPECT_FALSE(kc.get_active_keyset()->signing_key_pair().has_value());
  EXPECT_EQ(kc.sub_keys().url_autofill_parent.key_id(), tev_crypto_kid::KeyId::from_cow("vqx_autofill_parent_key"));

  // Vault item envelopes sealed by OpenSSL open with the unwrapped keys.
  const std::string item = R"({"title":"Login","fields":[]})";
  // gcm_envelope seals with the fixture's raw key, so this opens only if the keychain unwrapped
  // exactly vault_key_1.
  auto opened = kc.decrypt_jwe_b(envelope(fx::gcm_envelope("vk1", a.vault_key_1, fx::as_bytes(item))), kVault1);
  ASSERT_TRUE(opened.has_value()) << tev_log::to_log_string(opened.error());
  EXPECT_EQ(text(*opened), item);
  auto other = kc.decrypt_jwe_b(envelope(fx::gcm_envelope("vk2", a.vault_key_2, fx::as_bytes(item))), kVault2);
  ASSERT_TRUE(other.has_value());
  // A vault's key does not open another vault's envelope.
  auto crossed = kc.decrypt_jwe_b(envelope(fx::gcm_envelope("vk2", a.vault_key_2, fx::as_bytes(item))), kVault1);
  ASSERT_FALSE(crossed.has_value());
  // The mismatch shows as a key id error, not as GcmFailedToDecrypt: the envelope says vk2, while
  // the text names vk1, the id of the key held for vault 1.
  EXPECT_EQ(tev_log::to_log_string(crossed.error()), "DecryptingWithVaultKey(SymmetricKeyBadFields(Uuid(vk1)))");

  // Sealing and opening through the keychain.
  auto sealed = kc.encrypt_with_vault_key(fx::as_bytes(item), kVault2);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->kid, tev_crypto_kid::KeyId::from_cow("vk2"));
  auto back = kc.decrypt_jwe_b(*sealed, kVault2);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(text(*back), item);

  // The active keyset's public key wraps for OpenSSL's private key.
  auto wrapped = kc.get_active_keyset()->public_vault_encryption_key().encrypt(a.vault_key_1);
  ASSERT_TRUE(wrapped.has_value());
  EXPECT_EQ(wrapped->kid, tev_crypto_kid::KeyId::from_cow("ksA"));
  // false selects SHA-1, the hash that goes with the RSA-OAEP algorithm in ksA's private key; with
  // true the padding check would fail.
  EXPECT_EQ(a.rsa_a.oaep_decrypt(*wrapped->data, false), a.vault_key_1);
}

// Each order puts a keyset ahead of the one that opens it. With C, B, A, for example, a single
// pass from front to back would open A alone, because B waits for A and C for B.
TEST(Keychain, ChainOrderDoesNotMatter) {
  const Account& a = account();
  const std::vector<std::vector<std::string>> orders = {
      {a.record_c(), a.record_b(), a.record_a()},
      {a.record_b(), a.record_c(), a.record_a()},
      {a.record_a(), a.record_c(), a.record_b()},
  };
  for (const auto& order : orders) {
    std::vector<EncryptedKeyset> records;
    for (const auto& t : order) records.push_back(keyset(t));
    auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records);
    ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
    std::vector<std::string> ids;
    for (const auto& [id, ks] : unlocked->keychain.keysets()) ids.push_back(id.to_string());
    EXPECT_EQ(ids, (std::vector<std::string>{"ksA", "ksB", "ksC"}));
  }
}

TEST(Keychain, ExactlyOneKeysetMustBeSealedByTheUnlockKey) {
  const Account& a = account();
  struct Case {
    std::vector<EncryptedKeyset> records;
    const char* count;
  };
  std::vector<Case> cases;
  // B's encryptedBy is ksA, so no record carries the "mp" marker.
  cases.push_back({keysets({a.record_b()}), "0"});
  // The same record twice counts as two: the count is of records, not of distinct uuids.
  cases.push_back({keysets({a.record_a(), a.record_b(), a.record_a()}), "2"});
  for (const Case& c : cases) {
    tev_log::testing::ScopedLogCapture capture;
    auto r = Keychain::unlock_with_muk(muk(a.muk), c.records);
    EXPECT_EQ(error_text(r), "DecryptingAllKeysets");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, tev_log::Level::Error);
    EXPECT_EQ(records[0].message, std::string("There should only ever be 1 keyset encrypted by the account's unlock "
                                              "credentials, but ") +
                                      c.count + " were found!");
  }
}

// Both sets hold one "mp" keyset, so the count of keysets sealed by the unlock key is right and
// the failure comes from keysets that cannot be reached from A.
TEST(Keychain, UnreachableKeysetsFailTheUnlock) {
  const Account& a = account();
  // D and E seal each other; F is sealed by the "ap" marker.
  const Bytes sym_d = fx::random_bytes(32), sym_e = fx::random_bytes(32);
  // ksD holds rsa_b and ksE holds rsa_c, so each symmetric key is sealed to the RSA key inside the
  // other keyset, and neither can be opened first.
  const std::string d = a.record("ksD", "ksE",
                                 fx::oaep_envelope(a.rsa_c, "ksE", true, fx::as_bytes(fx::symmetric_jwk("ksD", sym_d))),
                                 a.private_envelope("ksD", sym_d, a.rsa_b, "RSA-OAEP-256"), a.rsa_b);
  const std::string e = a.record("ksE", "ksD",
                                 fx::oaep_envelope(a.rsa_b, "ksD", true, fx::as_bytes(fx::symmetric_jwk("ksE", sym_e))),
                                 a.private_envelope("ksE", sym_e, a.rsa_c, "RSA-OAEP-256"), a.rsa_c);
  std::string f = a.record_b();
  // 19 is the length of "encryptedBy":"ksA" with its quotes and colon (13 + 1 + 5). If record()
  // wrote it differently, find would return npos and replace would throw std::out_of_range. The
  // symmetric envelope itself is still sealed to A; the marker alone makes F unreachable.
  f.replace(f.find(R"("encryptedBy":"ksA")"), 19, R"("encryptedBy":"ap")");
  for (const auto& records : {keysets({a.record_a(), d, e}), keysets({a.record_a(), f})}) {
    EXPECT_EQ(error_text(Keychain::unlock_with_muk(muk(a.muk), records)), "DecryptingAllKeysets");
  }
}

// A keyset that is reached but cannot be opened or formed ends the whole unlock with its error,
// unlike a bad vault key, which is listed in failed_vaults.
TEST(Keychain, KeysetFailuresEndTheUnlock) {
  const Account& a = account();
  // A private key envelope under another kid.
  const std::string wrong_kid =
      a.record("ksA", "mp", fx::gcm_envelope("mp", a.muk, fx::as_bytes(fx::symmetric_jwk("ksA", a.sym_a))),
               a.private_envelope("ksX", a.sym_a, a.rsa_a, "RSA-OAEP"), a.rsa_a);
  // A signing key that is not an EC key.
  const std::string rsa_signing = a.record_a(fx::gcm_envelope(
      "ksA", a.sym_a, fx::as_bytes(R"({"kty":"RSA","kid":"s","crv":"P-256","x":"AQ","y":"AQ","d":"AQ"})")));
  // A symmetric key whose kid is the marker.
  const std::string marker_key =
      a.record("ksA", "mp", fx::gcm_envelope("mp", a.muk, fx::as_bytes(fx::symmetric_jwk("mp", a.sym_a))),
               a.private_envelope("mp", a.sym_a, a.rsa_a, "RSA-OAEP"), a.rsa_a);
  struct Case {
    std::string record;
    const char* error;
  };
  // wrong_kid: the envelope says ksX but the key meant to open it is ksA, the id in the error.
  // rsa_signing: crv is P-256, yet kty RSA gives UnknownCurve. marker_key: the private key
  // envelope says "mp" as well, so the refusal comes from the symmetric key's own id and not from
  // a mismatch between the two.
  const Case cases[] = {
      {wrong_kid, "DecryptingPrivateKey(SymmetricKeyBadFields(Uuid(ksA)))"},
      {rsa_signing, "FormingSigningKey(UnknownCurve)"},
      {marker_key, "FormingSymmetricKey(SymmetricKeyBadFields(Mp))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(Keychain::unlock_with_muk(muk(a.muk), keysets({c.record, a.record_b()}))), c.error);
  }
  // Another unlock key does not open the "mp" keyset.
  EXPECT_EQ(error_text(Keychain::unlock_with_muk(muk(fx::random_bytes(32)), keysets({a.record_a()}))),
            "DecryptingSymmetricKey(GcmFailedToDecrypt)");
}

// A P-256 private JWK made by OpenSSL.
std::string openssl_p256_jwk() {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  BIGNUM* d = nullptr;
  // d starts as null, so OpenSSL allocates the number and this function must free it.
  EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_PRIV_KEY, &d);
  // An uncompressed P-256 point is 65 bytes: the byte 0x04, then 32 bytes of x and 32 of y.
  Bytes point(65), scalar(32);
  std::size_t len = 0;
  EVP_PKEY_get_octet_string_param(pkey, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &len);
  // Pads to 32 bytes with leading zeros. A scalar whose top byte is 0 would otherwise come out as
  // 31 bytes, and a JWK's d must have the curve's full width.
  BN_bn2binpad(d, scalar.data(), 32);
  BN_clear_free(d);
  EVP_PKEY_free(pkey);
  return R"({"kty":"EC","kid":"sig","crv":"P-256","x":")" + fx::b64url(std::span(point).subspan(1, 32)) +
         R"(","y":")" + fx::b64url(std::span(point).subspan(33, 32)) + R"(","d":")" + fx::b64url(scalar) +
         R"(","key_ops":["sign"]})";
}

TEST(Keychain, SigningKeyPairIsKeptWhenPresent) {
  const Account& a = account();
  auto unlocked = Keychain::unlock_with_muk(
      muk(a.muk), keysets({a.record_a(fx::gcm_envelope("ksA", a.sym_a, fx::as_bytes(openssl_p256_jwk())))}));
  ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
  const auto& signing = unlocked->keychain.get_active_keyset()->signing_key_pair();
  ASSERT_TRUE(signing.has_value());
  EXPECT_EQ((*signing)->key_id(), "sig");
}

TEST(Keychain, VaultKeyFailuresAreListedAndLogged) {
  const Account& a = account();
  const auto records = keysets({a.record_a(), a.record_b(), a.record_c()});
  const auto good = envelope(a.vault_envelope_1());
  // No keyset is called "nope", so the search for a key fails before the payload "x" matters,
  // although rsa_c belongs to keyset C.
  const auto unknown_kid = envelope(fx::oaep_envelope(a.rsa_c, "nope", true, fx::as_bytes("x")));
  // "mp" names the unlock key and not a keyset, so this envelope finds no RSA key even though it
  // is sealed to A's.
  const auto marker_kid = envelope(fx::oaep_envelope(a.rsa_a, "mp", false, fx::as_bytes("x")));
  // With the good pair between two bad ones, the unlock has to carry on after a failure and still
  // keep vault 1's key.
  const EncryptedVaultKey pairs[] = {{unknown_kid, kVault3}, {good, kVault1}, {marker_kid, kVault2}};
  tev_log::testing::ScopedLogCapture capture;
  auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records, pairs);
  ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
  EXPECT_EQ(unlocked->failed_vaults, (std::vector<VaultUuid>{kVault3, kVault2}));
  std::vector<std::string> messages;
  for (const auto& r : capture.records()) messages.push_back(r.message);
  EXPECT_EQ(messages, (std::vector<std::string>{"FindingVaultKey for vault vault-3", "FindingVaultKey for vault vault-2"}));
  auto missing = unlocked->keychain.get_vault_encryption_key(kVault3);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(tev_log::to_log_string(missing.error()), "UnknownVault(vault-3)");
  EXPECT_TRUE(unlocked->keychain.get_vault_encryption_key(kVault1).has_value());
}

TEST(Keychain, TwoKeysForOneVault) {
  const Account& a = account();
  const auto records = keysets({a.record_a(), a.record_b(), a.record_c()});
  const auto first = envelope(a.vault_envelope_1());
  const auto second = envelope(a.vault_envelope_2());
  Bytes bad = *second.data;
  // One flipped bit of the RSA ciphertext makes the OAEP unwrapping fail while the kid still
  // points to keyset A.
  bad[10] ^= 1;
  auto broken = second;
  broken.data = bad;
  const EncryptedVaultKey twice[] = {{first, kVault1}, {second, kVault1}};
  EXPECT_EQ(error_text(Keychain::unlock_with_muk(muk(a.muk), records, twice)), "DuplicateVaultKey");
  // The second does not unwrap: the first key stays, the vault is listed.
  const EncryptedVaultKey second_broken[] = {{first, kVault1}, {broken, kVault1}};
  auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records, second_broken);
  ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
  // A vault in failed_vaults can therefore still have a working key, as the lookup below shows.
  EXPECT_EQ(unlocked->failed_vaults, std::vector<VaultUuid>{kVault1});
  auto key = unlocked->keychain.get_vault_encryption_key(kVault1);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ((*key)->key_id(), tev_crypto_kid::KeyId::from_cow("vk1"));
}

TEST(Keychain, VaultsKeepTheirOwnKeysWhenKeyIdsCollide) {
  // Two vaults whose keys carry the same key id but differ: each vault's
  // envelopes open, and seal, with that vault's own key.
  const Account& a = account();
  const auto records = keysets({a.record_a()});
  const Bytes key_1 = fx::random_bytes(32), key_2 = fx::random_bytes(32);
  const auto e1 = envelope(fx::oaep_envelope(a.rsa_a, "ksA", false, fx::as_bytes(fx::symmetric_jwk("same", key_1))));
  const auto e2 = envelope(fx::oaep_envelope(a.rsa_a, "ksA", false, fx::as_bytes(fx::symmetric_jwk("same", key_2))));
  const EncryptedVaultKey pairs[] = {{e1, kVault1}, {e2, kVault2}};
  auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records, pairs);
  ASSERT_TRUE(unlocked.has_value()) << error_text(unlocked);
  const std::string item = "item of vault 1";
  // Looking the key up by the id "same" could pick key_2, and opening would then fail.
  auto opened = unlocked->keychain.decrypt_jwe_b(envelope(fx::gcm_envelope("same", key_1, fx::as_bytes(item))), kVault1);
  ASSERT_TRUE(opened.has_value()) << tev_log::to_log_string(opened.error());
  EXPECT_EQ(text(*opened), item);
  auto sealed = unlocked->keychain.encrypt_with_vault_key(fx::as_bytes(item), kVault1);
  ASSERT_TRUE(sealed.has_value());
  // Opened outside the keychain with key_1, because the kid on the sealed envelope is "same" for
  // both keys and would prove nothing.
  EXPECT_EQ(fx::gcm_open(key_1, *sealed->iv, *sealed->data), Bytes(item.begin(), item.end()));
}

TEST(Keychain, WithoutVaultKeysEveryVaultIsUnknown) {
  const Account& a = account();
  auto unlocked = Keychain::unlock_with_muk(muk(a.muk), keysets({a.record_a()}));
  ASSERT_TRUE(unlocked.has_value());
  auto r = unlocked->keychain.decrypt_jwe_b(envelope(fx::gcm_envelope("vk1", a.vault_key_1, fx::as_bytes("x"))),
                                            kVault1);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(tev_log::to_log_string(r.error()), "UnknownVault(vault-1)");
  auto e = unlocked->keychain.encrypt_with_vault_key(fx::as_bytes("x"), kVault1);
  ASSERT_FALSE(e.has_value());
  EXPECT_EQ(e.error().kind(), KeychainError::Kind::UnknownVault);
}

TEST(KeychainError, Texts) {
  using K = KeychainError::Kind;
  const auto inner = tev_crypto::Error::plain(tev_crypto::Error::Kind::GcmFailedToDecrypt);
  struct Case {
    KeychainError error;
    const char* text;
  };
  // An error with a cause prints as Kind(cause), and causes nest: a JweB validation error gives
  // FormingEncryptedKey(Validation(v)). Kinds without a cause print the bare name. The tests above
  // compare against texts of this form.
  const Case cases[] = {
      {KeychainError::with_crypto(K::FormingSymmetricKey, inner), "FormingSymmetricKey(GcmFailedToDecrypt)"},
      {KeychainError::forming_encrypted_key(tev_crypto_jweb::JweBError::validation("v")),
       "FormingEncryptedKey(Validation(v))"},
      {KeychainError::with_crypto(K::FormingRsaKey, inner), "FormingRsaKey(GcmFailedToDecrypt)"},
      {KeychainError::with_crypto(K::FormingSigningKey, inner), "FormingSigningKey(GcmFailedToDecrypt)"},
      {KeychainError::with_crypto(K::DecryptingPrivateKey, inner), "DecryptingPrivateKey(GcmFailedToDecrypt)"},
      {KeychainError::decrypting_all_keysets(), "DecryptingAllKeysets"},
      {KeychainError::with_crypto(K::DecryptingSymmetricKey, inner), "DecryptingSymmetricKey(GcmFailedToDecrypt)"},
      {KeychainError::finding_vault_key(), "FindingVaultKey"},
      {KeychainError::unknown_vault(VaultUuid("v9")), "UnknownVault(v9)"},
      {KeychainError::duplicate_vault_key(), "DuplicateVaultKey"},
      {KeychainError::with_crypto(K::DecryptingWithVaultKey, inner), "DecryptingWithVaultKey(GcmFailedToDecrypt)"},
      {KeychainError::with_crypto(K::EncryptingItem, inner), "EncryptingItem(GcmFailedToDecrypt)"},
      {KeychainError::with_crypto(K::DerivingMukSubKey, inner), "DerivingMukSubKey(GcmFailedToDecrypt)"},
      {KeychainError::with_crypto(K::SrpXCryptionFailed, inner), "SrpXCryptionFailed(GcmFailedToDecrypt)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
}

TEST(Keychain, DecryptedKeyJsonAndComponentsAreWiped) {
  const Account& a = account();
  const auto records = keysets({a.record_a(), a.record_b()});
  const std::size_t private_json_len = a.rsa_a.private_jwk("ksA", "RSA-OAEP").size();
  fx::ScopedWipeRecorder wipes;
  // Lives outside the inner block because the addresses are checked after the keychain is
  // destroyed there.
  std::vector<const void*> components;
  {
    auto unlocked = Keychain::unlock_with_muk(muk(a.muk), records);
    ASSERT_TRUE(unlocked.has_value());
    // The private key texts (well over a kilobyte) were wiped during the unlock.
    EXPECT_GE(wipes.largest(), private_json_len);
    for (const auto& [id, ks] : unlocked->keychain.keysets()) {
      const auto& j = ks.rsa_key_pair().jwk();
      // Six private components for each of the two keysets give the 12 addresses expected below.
      // The public n and e are left out.
      for (const auto* c : {&j.d, &j.p, &j.q, &j.dp, &j.dq, &j.qi}) components.push_back(c->bytes().data());
    }
  }
  wipes.stop();
  ASSERT_EQ(components.size(), 12u);
  // The pointers serve as addresses here; the memory behind them has been released and must not be
  // read.
  for (const void* c : components) EXPECT_TRUE(wipes.wiped(c));
}

}  // namespace
}  // namespace tev_keychain
