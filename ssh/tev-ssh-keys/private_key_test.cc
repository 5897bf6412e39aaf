#include "ssh/tev-ssh-keys/private_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"
#include "crypto/tev-primitives/der.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-ssh-keys/encrypted_pkcs8.h"
#include "ssh/tev-ssh-testing/key_forms.h"

namespace tev_ssh_keys::private_key {
namespace {

using tev_ssh_testing::bytes_of;
using Bytes = std::vector<std::uint8_t>;

tev::Result<PrivateKey, Error> read(std::string_view pem, std::optional<std::string_view> passphrase = std::nullopt) {
  return PrivateKey::from_pem(bytes_of(pem), passphrase);
}

std::string describe(const tev::Result<PrivateKey, Error>& r) {
  return r.has_value() ? std::string(key_type_name(r->key_type())) : tev_log::to_log_string(r.error());
}

// The key's public blob key bytes from an authorized-keys line.
Bytes ed25519_public_from_line(const std::string& line) {
  auto blob = tev_encoding::from_base64(line.substr(line.find(' ') + 1));
  EXPECT_TRUE(blob.has_value());
  return Bytes(blob->end() - 32, blob->end());
}

// A wrong passphrase is refused with Decrypting. Under a CBC cipher the padding
// check is what shows it, and a random key passes that check about once in 256
// tries; the contents then fail to read with another error. So those forms try
// several passphrases: every one must fail, all but a rare one with Decrypting.
// OpenSSH documents check their check-ints, whose chance to agree is 2^-32.
void expect_wrong_passphrases_refused(std::string_view pem) {
  if (pem.find("OPENSSH PRIVATE KEY") != std::string_view::npos) {
    EXPECT_EQ(read(pem, "wrong passphrase").error(), Error::decrypting());
    return;
  }
  constexpr int kTries = 16;
  int decrypting = 0;
  for (int i = 0; i < kTries; ++i) {
    auto key = read(pem, "wrong passphrase " + std::to_string(i));
    ASSERT_FALSE(key.has_value()) << "passphrase " << i;
    if (key.error() == Error::decrypting()) ++decrypting;
  }
  EXPECT_GE(decrypting, kTries - 2);
}

class EveryFormTest : public testing::TestWithParam<std::string> {};

TEST_P(EveryFormTest, AllFormsGiveTheSameDocument) {
  const auto& family = tev_ssh_testing::family(GetParam());
  ASSERT_FALSE(family.forms.empty());
  auto first = read(family.forms[0].pem, family.forms[0].passphrase);
  ASSERT_TRUE(first.has_value()) << family.forms[0].name << ": " << describe(first);
  const Bytes document(first->document().begin(), first->document().end());

  if (family.type == "rsa") {
    const SshKeyType expected = family.bits == 2048   ? SshKeyType::Rsa2048
                                : family.bits == 3072 ? SshKeyType::Rsa3072
                                                      : SshKeyType::Rsa4096;
    EXPECT_EQ(first->key_type(), expected);
    // Version 1, rsaEncryption, the RSAPrivateKey: what OpenSSL writes too.
    EXPECT_EQ(document, family.openssl_pkcs8);
  } else {
    EXPECT_EQ(first->key_type(), SshKeyType::Ed25519);
    ASSERT_EQ(document.size(), 83u);
    auto info = tev_crypto_ec::read_private_key_info(document);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->version, 1);
    ASSERT_TRUE(info->public_key.has_value());
    EXPECT_EQ(Bytes(info->public_key->begin(), info->public_key->end()), ed25519_public_from_line(family.public_line));
    if (!family.ed25519_seed.empty()) {
      EXPECT_EQ(Bytes(info->private_key.begin() + 2, info->private_key.end()), family.ed25519_seed);
    }
  }

  for (const auto& form : family.forms) {
    SCOPED_TRACE(form.name);
    auto key = read(form.pem, form.passphrase);
    ASSERT_TRUE(key.has_value()) << describe(key);
    EXPECT_EQ(key->key_type(), first->key_type());
    EXPECT_EQ(Bytes(key->document().begin(), key->document().end()), document);
    if (form.passphrase) {
      EXPECT_EQ(read(form.pem).error(), Error::decrypting());
      EXPECT_EQ(read(form.pem, "").error(), Error::decrypting());  // empty is none
      expect_wrong_passphrases_refused(form.pem);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, EveryFormTest,
                         testing::Values("rsa2048", "rsa3072", "rsa4096", "ed25519-openssh", "ed25519-openssl"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

TEST(PrivateKeyTest, PassphraseRulesOfUnencryptedForms) {
  const auto& family = tev_ssh_testing::family("rsa2048");
  for (const auto& form : family.forms) {
    if (form.passphrase) continue;
    SCOPED_TRACE(form.name);
    EXPECT_TRUE(read(form.pem, "").has_value());
    EXPECT_EQ(read(form.pem, "pw").error(), Error::decrypting());
  }
}

// A wrong passphrase leaves valid padding one time in 256; what it decrypts
// to is then no key, and that is still Decrypting. The test looks for such a
// passphrase (the decryption step alone succeeds with it) and reads the key.
TEST(PrivateKeyTest, WrongPassphraseWhosePaddingChecksIsDecrypting) {
  const auto& family = tev_ssh_testing::family("rsa2048");
  for (const char* name : {"pkcs8 aes-128-cbc hmacWithSHA1", "openssl rsa -traditional -aes256"}) {
    SCOPED_TRACE(name);
    const auto form = std::find_if(family.forms.begin(), family.forms.end(),
                                   [&](const auto& f) { return f.name == name; });
    ASSERT_NE(form, family.forms.end());
    auto parsed = tev_pem::pem(tev_pem::preamble(form->pem)->rest);
    ASSERT_TRUE(parsed.has_value());
    const tev_pem::Pem& pem = parsed->pem;
    std::optional<std::string> lucky;
    for (int i = 0; i < 5000 && !lucky; ++i) {
      const std::string pass = "wrong " + std::to_string(i);
      const auto bytes = bytes_of(pass);
      const bool padding_checks =
          pem.label == "ENCRYPTED PRIVATE KEY"
              ? internal::decrypt_encrypted_private_key_info(pem.contents.span(), bytes).has_value()
              : tev_openssh_keys::PrivateKeyDoc::decrypt_pkcs1(
                    tev_pem::Pem{pem.label, pem.headers, pem.contents.clone()}, std::span<const std::uint8_t>(bytes))
                    .has_value();
      if (padding_checks) lucky = pass;
    }
    ASSERT_TRUE(lucky.has_value());
    auto key = read(form->pem, *lucky);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error(), Error::decrypting()) << *lucky << ": " << describe(key);
  }
}

TEST(PrivateKeyTest, RefusedKeys) {
  tev_ssh_testing::TempDir dir;
  struct Row {
    std::string what;
    std::string pem;
    std::optional<std::string> passphrase;
    Error expected;
  };
  std::vector<Row> rows;

  const std::string p8 = dir.path("p8");
  const std::string ed = dir.path("ed");
  tev_ssh_testing::run_ok({"openssl", "genpkey", "-algorithm", "ed25519", "-out", ed});
  const std::string v1 = dir.path("v1");
  tev_ssh_testing::run_ok({"openssl", "pkcs8", "-topk8", "-v1", "PBE-SHA1-3DES", "-in", ed, "-out", v1, "-passout",
                           "pass:pwpwpw"});
  rows.push_back({"PBES1", tev_ssh_testing::read_file(v1), "pwpwpw", Error::decrypting()});

  for (int bits : {1024, 2056}) {
    const std::string path = dir.path("rsa" + std::to_string(bits));
    tev_ssh_testing::keygen(path, "rsa", bits, "c");
    rows.push_back({std::to_string(bits) + "-bit RSA", tev_ssh_testing::read_file(path), std::nullopt,
                    Error::plain(bits == 1024 ? Error::Kind::RsaKeyTooSmall : Error::Kind::RsaKeyRejected)});
  }
  std::ifstream big(std::string(TEV_SOURCE_DIR) + "/crypto/tev-primitives/testdata/rsa_8192.pk8.der",
                    std::ios::binary);
  const Bytes der8192((std::istreambuf_iterator<char>(big)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(der8192.empty());
  rows.push_back({"8192-bit RSA", tev_ssh_testing::pem_block("PRIVATE KEY", der8192), std::nullopt,
                  Error::plain(Error::Kind::RsaKeyTooLarge)});

  const std::string ec = dir.path("ec");
  tev_ssh_testing::run_ok({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", ec});
  rows.push_back({"EC PKCS#8", tev_ssh_testing::read_file(ec), std::nullopt,
                  Error::unsupported_key_type("1.2.840.10045.2.1")});
  for (const char* label : {"EC PRIVATE KEY", "DSA PRIVATE KEY"}) {
    rows.push_back({label, tev_ssh_testing::pem_block(label, Bytes(40, 1)), std::nullopt,
                    Error::unsupported_key_format(label)});
  }
  const std::string pub = dir.path("pub");
  tev_ssh_testing::keygen(pub, "ed25519", 0, "c");
  rows.push_back({"public-key line", tev_ssh_testing::read_file(pub + ".pub"), std::nullopt,
                  Error::plain(Error::Kind::PublicKeyProvided)});
  rows.push_back({"not utf-8", "-----BEGIN PRIVATE KEY-----\n\xFF\n-----END PRIVATE KEY-----\n", std::nullopt,
                  Error::invalid_key("invalid utf-8")});
  rows.push_back({"not a PrivateKeyInfo", tev_ssh_testing::pem_block("PRIVATE KEY", Bytes{0x30, 0x03, 0x02, 0x01, 0x00}),
                  std::nullopt, Error::invalid_key("error parsing pkcs8")});
  rows.push_back({"not an EncryptedPrivateKeyInfo",
                  tev_ssh_testing::pem_block("ENCRYPTED PRIVATE KEY", Bytes{0x04, 0x00}), "pw",
                  Error::invalid_key("error parsing pkcs8")});
  rows.push_back({"not an RSAPrivateKey", tev_ssh_testing::pem_block("RSA PRIVATE KEY", Bytes{0x30, 0x00}),
                  std::nullopt, Error::invalid_key("error parsing pkcs1")});

  // An Ed25519 version 2 document whose public key is another key's.
  auto foreign = PrivateKey::create_ed25519_private_key_doc(Bytes(32, 7), Bytes(32, 9));
  ASSERT_TRUE(foreign.has_value());
  rows.push_back({"foreign public key", tev_ssh_testing::pem_block("PRIVATE KEY", Bytes(foreign->span().begin(),
                                                                                         foreign->span().end())),
                  std::nullopt, Error::invalid_key("invalid ED25519 key")});
  rows.push_back({"ED25519 PRIVATE KEY 64 with a foreign half",
                  tev_ssh_testing::pem_block("ED25519 PRIVATE KEY", [] {
                    Bytes b(32, 7);
                    b.insert(b.end(), 32, 9);
                    return b;
                  }()),
                  std::nullopt, Error::invalid_key("invalid ED25519 key")});
  for (std::size_t len : {16u, 48u, 31u, 65u}) {
    const Error e = Error::invalid_key(len < 32 ? "invalid ED25519 private key length" : "invalid ED25519 public key length");
    rows.push_back({"ED25519 PRIVATE KEY " + std::to_string(len),
                    tev_ssh_testing::pem_block("ED25519 PRIVATE KEY", Bytes(len, 3)), std::nullopt, e});
    rows.push_back({"ED25519 PRIVATE KEY " + std::to_string(len) + " encrypted",
                    tev_ssh_testing::dek_info_block("ED25519 PRIVATE KEY", Bytes(len, 3), "AES-128-CBC",
                                                    "aes-128-cbc", "00112233445566778899AABBCCDDEEFF", "pw", dir),
                    "pw", e});
  }

  for (const Row& row : rows) {
    auto key = read(row.pem, row.passphrase);
    ASSERT_FALSE(key.has_value()) << row.what;
    EXPECT_EQ(key.error(), row.expected) << row.what << ": " << describe(key);
  }
}

TEST(PrivateKeyTest, RsaVersion2DocumentIsStoredAsVersion1) {
  const auto& family = tev_ssh_testing::family("rsa2048");
  const Bytes& v1 = family.openssl_pkcs8;
  auto info = tev_crypto_ec::read_private_key_info(v1);
  ASSERT_TRUE(info.has_value());
  // Any bytes serve as the public key: the reader drops the field.
  Bytes v2;
  auto put = [](Bytes& out, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out.push_back(b);
  };
  const std::size_t key_len = info->private_key.size();
  put(v2, Bytes{0x02, 0x01, 0x01, 0x30, static_cast<std::uint8_t>(info->algorithm.size())});
  put(v2, info->algorithm);
  put(v2, Bytes{0x04, 0x82, static_cast<std::uint8_t>(key_len >> 8), static_cast<std::uint8_t>(key_len)});
  put(v2, info->private_key);
  put(v2, Bytes{0x81, 0x05, 0x00, 1, 2, 3, 4});
  Bytes doc;
  put(doc, Bytes{0x30, 0x82, static_cast<std::uint8_t>(v2.size() >> 8), static_cast<std::uint8_t>(v2.size())});
  put(doc, v2);
  auto key = read(tev_ssh_testing::pem_block("PRIVATE KEY", doc));
  ASSERT_TRUE(key.has_value()) << describe(key);
  EXPECT_EQ(Bytes(key->document().begin(), key->document().end()), v1);
}

// The primitives' import leaves d and the CRT exponents to the private
// operation; a stored key whose numbers disagree is refused here.
TEST(PrivateKeyTest, RsaNumbersThatDisagreeAreRejected) {
  const Bytes& good = tev_ssh_testing::family("rsa2048").openssl_pkcs8;
  auto info = tev_crypto_ec::read_private_key_info(good);
  ASSERT_TRUE(info.has_value());
  namespace io = tev_primitives::io;
  io::Reader outer(info->private_key);
  auto body = io::der::expect_tag_and_get_value(outer, io::der::Tag::kSequence);
  ASSERT_TRUE(body.has_value());
  io::Reader r(*body);
  ASSERT_TRUE(io::der::small_nonnegative_integer(r).has_value());
  std::vector<std::span<const std::uint8_t>> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(io::der::nonnegative_integer(r, 0).value());
  for (int which : {2, 5, 6, 7}) {  // d, d mod (p-1), d mod (q-1), q^-1 mod p
    Bytes bad = good;
    const std::size_t at = static_cast<std::size_t>(ints[which].data() - good.data()) + ints[which].size() - 1;
    bad[at] ^= 0x02;
    auto key = read(tev_ssh_testing::pem_block("PRIVATE KEY", bad));
    ASSERT_FALSE(key.has_value()) << which;
    EXPECT_EQ(key.error(), Error::plain(Error::Kind::RsaKeyRejected)) << which << ": " << describe(key);
  }
}

TEST(PrivateKeyTest, Ed25519Version1IsStoredWithItsPublicKey) {
  const auto& family = tev_ssh_testing::family("ed25519-openssl");
  auto v1 = PrivateKey::create_ed25519_private_key_doc(family.ed25519_seed, std::nullopt);
  ASSERT_TRUE(v1.has_value());
  EXPECT_EQ(v1->size(), 48u);
  auto key = PrivateKey::parse_pkcs8(v1->span());
  ASSERT_TRUE(key.has_value()) << describe(key);
  auto v2 = PrivateKey::create_ed25519_private_key_doc(family.ed25519_seed, Bytes(family.ed25519_public));
  EXPECT_TRUE(v2->equals(key->document()));
}

TEST(PrivateKeyTest, RsaSizesCountWholeBytes) {
  EXPECT_EQ(rsa_key_type(2047).value(), SshKeyType::Rsa2048);
  EXPECT_EQ(rsa_key_type(2048).value(), SshKeyType::Rsa2048);
  EXPECT_EQ(rsa_key_type(3072).value(), SshKeyType::Rsa3072);
  EXPECT_EQ(rsa_key_type(4089).value(), SshKeyType::Rsa4096);
  EXPECT_EQ(rsa_key_type(2056).error(), Error::unsupported_key_type("2056-bit RSA"));
  EXPECT_EQ(rsa_key_type(2049).error(), Error::unsupported_key_type("2056-bit RSA"));
  EXPECT_EQ(rsa_key_type(1024).error(), Error::unsupported_key_type("1024-bit RSA"));
}

const void* g_watched = nullptr;
bool g_wiped = false;
void observe_wipe(const void* data, std::size_t size) {
  if (g_watched == nullptr) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (data == g_watched) g_wiped = std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; });
}

TEST(PrivateKeyTest, DocumentIsWipedOnRelease) {
  const auto& family = tev_ssh_testing::family("ed25519-openssh");
  auto key = std::make_unique<PrivateKey>(read(family.forms[0].pem).value());
  tev::internal::set_wipe_observer_for_testing(&observe_wipe);
  g_watched = key->document().data();
  g_wiped = false;
  key.reset();
  tev::internal::set_wipe_observer_for_testing(nullptr);
  g_watched = nullptr;
  EXPECT_TRUE(g_wiped);
}

}  // namespace
}  // namespace tev_ssh_keys::private_key
