// Public keys, fingerprints and OpenSSH output of keys made at test time, in
// every form the reader accepts, against ssh-keygen.
#include "ssh/tev-ssh-keys/public_key.h"

#include <gtest/gtest.h>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-openssh-keys/reader.h"
#include "ssh/tev-ssh-keys/private_key.h"
#include "ssh/tev-ssh-testing/key_forms.h"

namespace tev_ssh_keys::public_key {
namespace {

using private_key::PrivateKey;
using tev_ssh_testing::bytes_of;
using Bytes = std::vector<std::uint8_t>;

// Cuts at the second space or the line end, whichever comes first, so a key comment or newline
// printed by ssh-keygen does not reach the comparison.
std::string first_two_fields(const std::string& line) {
  const std::size_t a = line.find(' ');
  return line.substr(0, line.find_first_of(" \n", a + 1));
}
// Fields count from zero: for "3072 SHA256:abc name (RSA)" and n = 1, one find moves pos to 5 and
// the result is "SHA256:abc". The line must hold at least n spaces, as a failed find wraps pos
// back to 0.
std::string field(const std::string& line, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) pos = line.find(' ', pos) + 1;
  return line.substr(pos, line.find_first_of(" \n", pos) - pos);
}

PrivateKey read(std::string_view pem, std::optional<std::string_view> passphrase = std::nullopt) {
  auto key = PrivateKey::from_pem(bytes_of(pem), passphrase);
  // ASSERT_TRUE would not compile here: it returns void, and this helper returns a key.
  EXPECT_TRUE(key.has_value()) << tev_log::to_log_string(key.error());
  return std::move(key).value();
}

class PublicKeyMatrixTest : public testing::TestWithParam<std::string> {};

// Takes each text form of one key through the whole cycle: read, derive the public line and
// fingerprint, write as OpenSSH, let ssh-keygen read that, then read it back. The expected
// fingerprint comes from ssh-keygen, so both sides of that comparison are computed independently.
TEST_P(PublicKeyMatrixTest, EveryFormAgainstSshKeygen) {
  const auto& family = tev_ssh_testing::family(GetParam());
  tev_ssh_testing::TempDir dir;
  const std::string pub_path = dir.path("key.pub");
  tev_ssh_testing::write_file(pub_path, family.public_line + "\n");
  const std::string fingerprint =
      field(tev_ssh_testing::run_ok({"ssh-keygen", "-l", "-E", "sha256", "-f", pub_path}), 1);
  ASSERT_TRUE(fingerprint.starts_with("SHA256:")) << fingerprint;

  bool first = true;
  for (const auto& form : family.forms) {
    SCOPED_TRACE(form.name);
    const PrivateKey key = read(form.pem, form.passphrase);
    const PublicKey pub = key.public_key();
    EXPECT_EQ(pub.to_string(), family.public_line);
    EXPECT_EQ(tev_log::to_log_string(pub), family.public_line);
    EXPECT_EQ(pub.fingerprint(), fingerprint);

    auto plain = key.to_openssh_pem(std::nullopt, 0xC0FFEE);
    ASSERT_TRUE(plain.has_value()) << tev_log::to_log_string(plain.error());
    const std::string path = dir.path("written");
    // ssh-keygen refuses a private key file that others can read, hence mode 0600.
    tev_ssh_testing::write_file(path, plain->view(), 0600);
    EXPECT_EQ(first_two_fields(tev_ssh_testing::run_ok({"ssh-keygen", "-y", "-f", path})), family.public_line);
    const PrivateKey back = read(plain->view());
    // Compares whole documents, not just public halves: private numbers lost or changed on the way
    // through the OpenSSH text would show here.
    EXPECT_EQ(Bytes(back.document().begin(), back.document().end()), Bytes(key.document().begin(), key.document().end()));

    if (first) {  // bcrypt with 32 rounds costs a third of a second each way
      first = false;
      auto encrypted = key.to_openssh_pem("pw", std::nullopt);
      ASSERT_TRUE(encrypted.has_value()) << tev_log::to_log_string(encrypted.error());
      tev_ssh_testing::write_file(path, encrypted->view(), 0600);
      // -P hands over the passphrase on the command line; without it ssh-keygen would prompt and
      // the test would hang or fail.
      EXPECT_EQ(first_two_fields(tev_ssh_testing::run_ok({"ssh-keygen", "-y", "-P", "pw", "-f", path})),
                family.public_line);
      const PrivateKey again = read(encrypted->view(), "pw");
      EXPECT_TRUE(std::equal(again.document().begin(), again.document().end(), key.document().begin(),
                             key.document().end()));
      // An empty passphrase is an error, not a request for an unencrypted key; std::nullopt is the
      // way to ask for that.
      EXPECT_EQ(key.to_openssh_pem("", 1).error(), Error::encrypting());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PublicKeyMatrixTest,
                         testing::Values("rsa2048", "rsa3072", "rsa4096", "ed25519-openssh", "ed25519-openssl"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest does not allow dashes in parameter names, so
                           // "ed25519-openssh" becomes "ed25519openssh". The names must remain
                           // distinct once the dashes are gone.
                           std::erase(name, '-');
                           return name;
                         });

// The private section of a written unencrypted document.
Bytes private_section(std::string_view pem) {
  std::string body;
  // Starts after the BEGIN line, then joins the Base64 lines without their newlines until the END
  // line.
  std::size_t pos = pem.find('\n') + 1;
  for (std::size_t end; (end = pem.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
    const std::string_view line = pem.substr(pos, end - pos);
    if (line.starts_with("-----END")) break;
    body += line;
  }
  const Bytes doc = tev_encoding::from_base64(body).value();
  tev_openssh_keys::de::reader::Reader r(doc);
  // The reads must follow the document's order, since each one advances the reader: header, key
  // count, public blob, and then the private section as one length-prefixed string.
  EXPECT_TRUE(r.read_header().has_value());
  EXPECT_TRUE(r.read_u32().has_value());
  EXPECT_TRUE(r.read_string().has_value());
  auto section = r.read_string();
  return Bytes(section->begin(), section->end());
}

TEST(PublicKeyTest, RsaModulusWithItsTopBitSetGetsOneZeroByte) {
  // A modulus of exactly 2048 bits has its top bit set.
  const PrivateKey key = read(tev_ssh_testing::family("rsa2048").forms[0].pem);
  const PublicKey pub = key.public_key();
  const auto& n = std::get<tev_openssh_keys::RsaPublicKey>(pub.doc().key).n;
  // The stored n is the bare magnitude, 256 bytes for 2048 bits; the sign byte is added when the
  // number is written as an mpint.
  ASSERT_EQ(n.size(), 256u);
  ASSERT_GE(n[0], 0x80);
  // The blob: string "ssh-rsa", mpint e (3 bytes), mpint n: 00 00 01 01 00 <n>.
  const Bytes blob = tev_encoding::from_base64(pub.to_string().substr(8)).value();
  ASSERT_EQ(blob.size(), 4u + 7 + 4 + 3 + 4 + 257);
  // Offset 18 is 4 + 7 + 4 + 3, just past the name and e. The length 00 00 01 01 is 257, one more
  // than the magnitude, and the zero after it keeps the mpint from reading as negative.
  EXPECT_EQ(Bytes(blob.begin() + 18, blob.begin() + 23), (Bytes{0, 0, 1, 1, 0}));
  EXPECT_TRUE(std::equal(n.begin(), n.end(), blob.begin() + 23));
  // The section: check-ints, string "ssh-rsa", then mpint n the same way.
  auto text = key.to_openssh_pem(std::nullopt, 5);
  const Bytes section = private_section(text->view());
  // Offset 19 is two 4-byte check-ints plus 4 + 7 for the name. Here n directly follows the name,
  // whereas in the public blob e comes between them.
  EXPECT_EQ(Bytes(section.begin() + 19, section.begin() + 24), (Bytes{0, 0, 1, 1, 0}));
  EXPECT_TRUE(std::equal(n.begin(), n.end(), section.begin() + 24));
}

TEST(PublicKeyTest, FingerprintAndLineForms) {
  for (const char* name : {"ed25519-openssh", "rsa3072"}) {
    const PublicKey pub = read(tev_ssh_testing::family(name).forms[0].pem).public_key();
    const std::string fp = pub.fingerprint();
    // 7 is the length of "SHA256:". A 32-byte digest is 256 bits, which takes 43 characters of 6
    // bits once the padding is dropped.
    EXPECT_EQ(fp.size(), 7u + 43);
    EXPECT_EQ(fp.find('='), std::string::npos);
  }
  // A 3072-bit blob is 407 bytes: its Base64 ends in one "=".
  EXPECT_TRUE(read(tev_ssh_testing::family("rsa3072").forms[0].pem).public_key().to_string().ends_with("="));
}

TEST(PublicKeyTest, CheckIntsMakeTheTextRepeatable) {
  const PrivateKey key = read(tev_ssh_testing::family("ed25519-openssh").forms[0].pem);
  EXPECT_EQ(key.to_openssh_pem(std::nullopt, 42)->view(), key.to_openssh_pem(std::nullopt, 42)->view());
  // Without a fixed value the check-ints differ from one call to the next, so two texts of the
  // same key are expected to differ.
  EXPECT_NE(key.to_openssh_pem(std::nullopt, std::nullopt)->view(),
            key.to_openssh_pem(std::nullopt, std::nullopt)->view());
  const Bytes section = private_section(key.to_openssh_pem(std::nullopt, 42)->view());
  // Check-ints 8, name 4 + 11, public key 4 + 32, private key 4 + 64 and an empty comment 4 make
  // 131; 5 bytes of padding reach 136, a multiple of 8.
  EXPECT_EQ(section.size(), 136u);
  // OpenSSH padding counts up from 1, so its content is as fixed as its length.
  EXPECT_EQ(Bytes(section.end() - 5, section.end()), (Bytes{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace tev_ssh_keys::public_key
