// Keys made by ssh-keygen at test time, re-encrypted with every cipher it
// offers, read back with the right, a wrong and no passphrase.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-openssh-keys/reader.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys {
namespace {

using tev_ssh_testing::bytes_of;

// Each name serves as the -Z argument of ssh-keygen, as the file name in the temporary directory
// and as the trace label, so it must be spelled the way ssh-keygen spells it and hold no path
// separator.
constexpr const char* kCiphers[] = {"3des-cbc",   "aes128-cbc", "aes192-cbc",
                                    "aes256-cbc", "aes128-ctr", "aes192-ctr",
                                    "aes256-ctr", "aes128-gcm@openssh.com", "aes256-gcm@openssh.com",
                                    "chacha20-poly1305@openssh.com"};

// The bytes of an OpenSSH PEM block (the test does not depend on the PEM reader).
std::vector<std::uint8_t> contents_of(const std::string& pem) {
  std::string body;
  // Skips the BEGIN line. Text without any line end gives npos + 1 = 0, and the loop then stops at
  // once with an empty body.
  std::size_t pos = pem.find('\n') + 1;
  for (std::size_t end; (end = pem.find('\n', pos)) != std::string::npos; pos = end + 1) {
    const std::string line = pem.substr(pos, end - pos);
    if (line.rfind("-----END", 0) == 0) break;
    body += line;
  }
  // Bad Base64 is recorded as a test failure and gives an empty vector, so the caller goes on to a
  // parse error. EXPECT is used because ASSERT needs a function that returns void.
  auto bytes = tev_encoding::from_base64(body);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<std::uint8_t>());
}

// The blob of the ".pub" line that ssh-keygen wrote.
PublicKey public_key_from_line(const std::string& line) {
  // The blob lies between the first two spaces. In "ssh-rsa AAAA me", a is 7 and b is 12, so 4
  // characters are taken from position 8.
  const std::size_t a = line.find(' ');
  const std::size_t b = line.find(' ', a + 1);
  auto blob = tev_encoding::from_base64(line.substr(a + 1, b - a - 1));
  auto key = de::reader::Reader::with(blob.value());
  EXPECT_TRUE(key.has_value());
  return key.value();
}

// The index check comes first so that the std::get calls on b cannot throw. Whatever is not RSA is
// taken as Ed25519, so a new key type in the variant needs its own branch here.
bool same_key(const PrivateKey& a, const PrivateKey& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<RsaPrivateKey>(&a)) {
    const auto& y = std::get<RsaPrivateKey>(b);
    return x->n.equals(y.n.span()) && x->e.equals(y.e.span()) && x->d.equals(y.d.span()) &&
           x->p.equals(y.p.span()) && x->q.equals(y.q.span()) && x->iqmp.equals(y.iqmp.span());
  }
  const auto& x = std::get<Ed25519PrivateKey>(a);
  const auto& y = std::get<Ed25519PrivateKey>(b);
  return x.public_key == y.public_key && x.seed.equals(y.seed.span());
}

// The parameter holds the key type and the bit count handed to keygen; the Ed25519 case passes 0.
class OpenSshOracleTest : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(OpenSshOracleTest, EveryCipherDecryptsWithTheRightPassphraseOnly) {
  const auto [type, bits] = GetParam();
  tev_ssh_testing::TempDir dir;
  const std::string plain_path = dir.path("plain");
  const std::string comment = std::string("oracle ") + type + "@test";
  tev_ssh_testing::keygen(plain_path, type, bits, comment);
  const std::string plain_pem = tev_ssh_testing::read_file(plain_path);
  ASSERT_FALSE(plain_pem.empty());

  // The unencrypted key is the reference for each cipher below, so the test stops here if it
  // cannot be read.
  auto plain = PrivateKeyDoc::parse(contents_of(plain_pem), std::nullopt);
  ASSERT_TRUE(plain.has_value()) << tev_log::to_log_string(plain.error());
  EXPECT_EQ(plain->comment, comment);
  EXPECT_EQ(public_key_of(plain->key), public_key_from_line(tev_ssh_testing::read_file(plain_path + ".pub")));
  const auto pw = bytes_of("pw");
  // A passphrase for a document that is not encrypted is an error too; it is not ignored.
  EXPECT_EQ(PrivateKeyDoc::parse(contents_of(plain_pem), pw).error(), de::Error::decrypting());

  for (const char* cipher : kCiphers) {
    SCOPED_TRACE(cipher);
    const std::string path = dir.path(cipher);
    // ssh-keygen -p rewrites the file in place. A fresh unencrypted copy for each cipher keeps the
    // empty old passphrase (-P "") right in each round.
    tev_ssh_testing::write_file(path, plain_pem);
    // -N sets the new passphrase and -a the number of KDF rounds; 4 keeps each key derivation
    // short, and three parses per cipher may need one.
    tev_ssh_testing::run_ok({"ssh-keygen", "-q", "-p", "-P", "", "-N", "pw", "-Z", cipher, "-a", "4", "-f", path});
    const auto doc = contents_of(tev_ssh_testing::read_file(path));

    auto read = PrivateKeyDoc::parse(doc, pw);
    ASSERT_TRUE(read.has_value()) << tev_log::to_log_string(read.error());
    EXPECT_EQ(read->comment, comment);
    EXPECT_TRUE(same_key(read->key, plain->key));

    // A missing and a wrong passphrase must give the same error. For the CBC and CTR ciphers,
    // which carry no tag, a wrong one shows only when the two check numbers in the decrypted
    // section differ.
    EXPECT_EQ(PrivateKeyDoc::parse(doc, std::nullopt).error(), de::Error::decrypting());
    EXPECT_EQ(PrivateKeyDoc::parse(doc, bytes_of("wrong")).error(), de::Error::decrypting());
  }
}

// The key type becomes the suffix of the test name, so it must be unique in this list and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, OpenSshOracleTest,
                         testing::Values(std::pair<const char*, int>{"ed25519", 0},
                                         std::pair<const char*, int>{"rsa", 2048}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace tev_openssh_keys
