#include "ssh/tev-openssh-keys/writer.h"

#include <gtest/gtest.h>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/public_key_doc.h"
#include "ssh/tev-openssh-keys/reader.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys::se {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tev_ssh_testing::bytes_of;

PrivateKeyDoc ed_doc(std::string comment = "") {
  Bytes pub(32);
  for (std::size_t i = 0; i < 32; ++i) pub[i] = static_cast<std::uint8_t>(0xA0 + i);
  return PrivateKeyDoc{std::move(comment), Ed25519PrivateKey{pub, tev::SecretBytes(Bytes(32, 0x11))}};
}

// The document bytes of a PEM text written by to_string.
Bytes contents_of(std::string_view pem) {
  std::string body;
  std::size_t pos = pem.find('\n') + 1;
  for (std::size_t end; (end = pem.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
    const std::string_view line = pem.substr(pos, end - pos);
    if (line.starts_with("-----END")) break;
    body += line;
  }
  return tev_encoding::from_base64(body).value();
}

TEST(WriterTest, StringsAndMpints) {
  struct Row {
    Bytes value;
    Bytes mpint;
  };
  const Row rows[] = {
      {{}, {0, 0, 0, 0}},
      {{0x7F}, {0, 0, 0, 1, 0x7F}},
      {{0x80}, {0, 0, 0, 2, 0x00, 0x80}},
      {{0x00, 0x80}, {0, 0, 0, 2, 0x00, 0x80}},  // a leading zero is kept, none added
      {{0x00, 0x01}, {0, 0, 0, 2, 0x00, 0x01}},
  };
  for (const Row& row : rows) {
    Writer w;
    ASSERT_TRUE(w.write_mpint(row.value).has_value());
    EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().end()), row.mpint);
  }
  Writer w;
  ASSERT_TRUE(w.write_str("ab").has_value());
  w.write_u32(0x01020304);
  EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().end()), (Bytes{0, 0, 0, 2, 'a', 'b', 1, 2, 3, 4}));
  EXPECT_EQ(tev_log::to_log_string(Error::invalid_data("failed to convert usize to a u32")),
            "InvalidData(failed to convert usize to a u32)");
}

TEST(WriterTest, PlainDocumentReadsBackAndIsRepeatable) {
  const PrivateKeyDoc doc = ed_doc("me@host");
  auto a = doc.to_string(std::nullopt, 0x11223344);
  auto b = doc.to_string(std::nullopt, 0x11223344);
  auto c = doc.to_string(std::nullopt, std::nullopt);
  auto d = doc.to_string(std::nullopt, std::nullopt);
  ASSERT_TRUE(a.has_value() && b.has_value() && c.has_value() && d.has_value());
  EXPECT_EQ(a->view(), b->view());
  EXPECT_NE(c->view(), d->view());  // fresh check-ints

  auto read = PrivateKeyDoc::parse(contents_of(a->view()), std::nullopt);
  ASSERT_TRUE(read.has_value()) << tev_log::to_log_string(read.error());
  EXPECT_EQ(read->comment, "me@host");
  EXPECT_TRUE(std::get<Ed25519PrivateKey>(read->key).seed.equals(Bytes(32, 0x11)));
}

TEST(WriterTest, PemLayout) {
  auto text = ed_doc().to_string(std::nullopt, 7);
  ASSERT_TRUE(text.has_value());
  const std::string_view pem = text->view();
  EXPECT_TRUE(pem.starts_with("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
  EXPECT_TRUE(pem.ends_with("-----END OPENSSH PRIVATE KEY-----\n"));
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0, end; (end = pem.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
    lines.push_back(pem.substr(pos, end - pos));
  }
  ASSERT_GE(lines.size(), 4u);
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 70u) << i;
  EXPECT_GT(lines[lines.size() - 2].size(), 0u);
  EXPECT_LE(lines[lines.size() - 2].size(), 70u);

  // The Ed25519 section: 4+4+(4+11)+(4+32)+(4+64)+4 = 131 bytes, padded with 1..5.
  const Bytes doc = contents_of(pem);
  de::reader::Reader r(doc);
  ASSERT_TRUE(r.read_header().has_value());
  ASSERT_EQ(r.read_u32().value(), 1u);
  ASSERT_TRUE(r.read_string().has_value());
  auto section = r.read_string();
  ASSERT_TRUE(section.has_value());
  ASSERT_EQ(section->size(), 136u);
  EXPECT_EQ(Bytes(section->end() - 5, section->end()), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_TRUE(r.is_empty());  // no tag
}

TEST(WriterTest, EncryptedDocument) {
  const PrivateKeyDoc doc = ed_doc("enc");
  const Bytes pw = bytes_of("pw");
  auto text = doc.to_string(pw, 9);
  ASSERT_TRUE(text.has_value());
  const Bytes bytes = contents_of(text->view());
  de::reader::Reader r(bytes);
  auto header = r.read_header();
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->cipher->name(), "aes256-gcm@openssh.com");
  const auto& bcrypt = std::get<cipher::Kdf::Bcrypt>(header->kdf.value());
  EXPECT_EQ(bcrypt.salt.size(), 16u);
  EXPECT_EQ(bcrypt.rounds, 32u);
  auto read = PrivateKeyDoc::parse(bytes, pw);
  ASSERT_TRUE(read.has_value()) << tev_log::to_log_string(read.error());
  EXPECT_EQ(read->comment, "enc");
  EXPECT_EQ(PrivateKeyDoc::parse(bytes, bytes_of("px")).error(), de::Error::decrypting());
  // Two writes draw two salts.
  EXPECT_NE(doc.to_string(pw, 9)->view(), text->view());
  EXPECT_EQ(doc.to_string(Bytes{}, 9).error(), Error::encrypting());
}

TEST(WriterTest, SshKeygenReadsWhatWeWrite) {
  tev_ssh_testing::TempDir dir;
  const PrivateKeyDoc doc = ed_doc("written here");
  const std::string line = PublicKeyDoc{public_key_of(doc.key), std::string("written here")}.to_string();
  for (bool encrypted : {false, true}) {
    const Bytes pw = bytes_of("pwpwpw");
    auto text = encrypted ? doc.to_string(pw, std::nullopt) : doc.to_string(std::nullopt, std::nullopt);
    ASSERT_TRUE(text.has_value());
    const std::string path = dir.path(encrypted ? "enc" : "plain");
    tev_ssh_testing::write_file(path, text->view());
    std::vector<std::string> argv = {"ssh-keygen", "-y", "-f", path};
    if (encrypted) argv.insert(argv.end(), {"-P", "pwpwpw"});
    EXPECT_EQ(tev_ssh_testing::run_ok(argv), line + "\n");
  }
}

TEST(WriterTest, PublicKeyLines) {
  const PublicKey rsa = RsaPublicKey{{0x00, 0xC1, 0x02}, {0x01, 0x00, 0x01}};
  const std::string line = PublicKeyDoc{rsa, std::nullopt}.to_string();
  EXPECT_TRUE(line.starts_with("ssh-rsa "));
  auto back = PublicKeyDoc::parse_line(line);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->key, rsa);
  const std::string with_comment = PublicKeyDoc{rsa, std::string("a b")}.to_string();
  EXPECT_EQ(with_comment, line + " a b");
  // 4+7 + 4+3 + 4+3 = 25 bytes: the Base64 keeps its padding.
  EXPECT_TRUE(line.ends_with("="));
}

}  // namespace
}  // namespace tev_openssh_keys::se
