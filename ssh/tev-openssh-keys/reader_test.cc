#include "ssh/tev-openssh-keys/reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/tev-log/loggable.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys::de {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tev_ssh_testing::bytes_of;

// Appends the wire forms; the tests build documents field by field with it.
struct Wire {
  Bytes b;
  Wire& u32(std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
    return *this;
  }
  Wire& raw(const Bytes& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  Wire& str(const Bytes& v) { return u32(static_cast<std::uint32_t>(v.size())).raw(v); }
  Wire& str(std::string_view v) { return str(bytes_of(v)); }
};

Bytes filled(std::size_t n, std::uint8_t start) {
  Bytes v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(start + i);
  return v;
}

const Bytes kEdPublic = filled(32, 0x10);
const Bytes kEdSeed = filled(32, 0x80);
const Bytes kRsaN = {0x00, 0xC1, 0x02, 0x03};
const Bytes kRsaE = {0x01, 0x00, 0x01};

Bytes ed_blob(const Bytes& key = kEdPublic) { return Wire().str("ssh-ed25519").str(key).b; }
Bytes rsa_blob(const Bytes& n = kRsaN, const Bytes& e = kRsaE) { return Wire().str("ssh-rsa").str(e).str(n).b; }

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The key fields of a private section.
Bytes ed_fields(const Bytes& pub = kEdPublic, const Bytes& priv = concat(kEdSeed, kEdPublic)) {
  return Wire().str("ssh-ed25519").str(pub).str(priv).b;
}
Bytes rsa_fields(const Bytes& n = kRsaN, const Bytes& e = kRsaE) {
  return Wire().str("ssh-rsa").str(n).str(e).str(Bytes{0x05}).str(Bytes{0x06}).str(Bytes{0x07}).str(Bytes{0x08}).b;
}

// A private section: check-ints, key fields, comment, then 1, 2, 3, ... up
// to a multiple of `block` (or exactly `padding` when given).
Bytes section(const Bytes& fields, const Bytes& comment = bytes_of("me@host"), std::uint32_t check2 = 0x01020304,
              std::size_t block = 8, std::optional<Bytes> padding = std::nullopt) {
  Wire w;
  w.u32(0x01020304).u32(check2).raw(fields).str(comment);
  if (padding) {
    w.raw(*padding);
  } else {
    for (std::uint8_t i = 1; w.b.size() % block != 0; ++i) w.b.push_back(i);
  }
  return w.b;
}

struct Doc {
  std::string magic = std::string("openssh-key-v1") + '\0';
  std::string cipher = "none";
  std::string kdf = "none";
  Bytes kdf_options;
  std::uint32_t keys = 1;
  Bytes blob = ed_blob();
  Bytes section = tev_openssh_keys::de::section(ed_fields());
  Bytes tag;
  Bytes build() const {
    Wire w;
    w.raw(bytes_of(magic)).str(cipher).str(kdf).str(kdf_options).u32(keys).str(blob).str(section).raw(tag);
    return w.b;
  }
};

Bytes bcrypt_options(std::uint32_t rounds = 1) { return Wire().str(Bytes(16, 0x33)).u32(rounds).b; }

TEST(ReaderTest, ReadsPlainDocuments) {
  Doc ed;
  auto read = PrivateKeyDoc::parse(ed.build(), std::nullopt);
  ASSERT_TRUE(read.has_value()) << tev_log::to_log_string(read.error());
  EXPECT_EQ(read->comment, "me@host");
  const auto& key = std::get<Ed25519PrivateKey>(read->key);
  EXPECT_EQ(key.public_key, kEdPublic);
  EXPECT_TRUE(key.seed.equals(kEdSeed));
  // An empty passphrase counts as none.
  const Bytes empty;
  EXPECT_TRUE(PrivateKeyDoc::parse(ed.build(), empty).has_value());

  Doc rsa;
  rsa.blob = rsa_blob();
  rsa.section = section(rsa_fields(), bytes_of(""));
  auto r = PrivateKeyDoc::parse(rsa.build(), std::nullopt);
  ASSERT_TRUE(r.has_value()) << tev_log::to_log_string(r.error());
  const auto& k = std::get<RsaPrivateKey>(r->key);
  EXPECT_TRUE(k.n.equals(kRsaN));  // the leading zero byte is kept
  EXPECT_TRUE(k.e.equals(kRsaE));
  EXPECT_TRUE(k.d.equals(Bytes{0x05}));
  EXPECT_TRUE(k.iqmp.equals(Bytes{0x06}));
  EXPECT_TRUE(k.p.equals(Bytes{0x07}));
  EXPECT_TRUE(k.q.equals(Bytes{0x08}));
  EXPECT_EQ(r->comment, "");
}

TEST(ReaderTest, RefusesBrokenDocumentsWithExactErrors) {
  struct Row {
    std::string what;
    std::function<void(Doc&)> change;
    Error expected;
    bool with_passphrase = false;
  };
  auto invalid = Error::invalid_data;
  const std::vector<Row> rows = {
      {"no keys", [](Doc& d) { d.keys = 0; }, invalid("# of keys isn't 1")},
      {"two keys", [](Doc& d) { d.keys = 2; }, invalid("# of keys isn't 1")},
      {"none with bcrypt", [](Doc& d) { d.kdf = "bcrypt"; d.kdf_options = bcrypt_options(); },
       invalid("unexpected kdf when cipher is none")},
      {"none with bcrypt, passphrase", [](Doc& d) { d.kdf = "bcrypt"; d.kdf_options = bcrypt_options(); },
       Error::decrypting(), true},
      {"plain with passphrase", [](Doc&) {}, Error::decrypting(), true},
      {"unknown kdf", [](Doc& d) { d.kdf = "scrypt"; }, Error::unsupported_key_type("scrypt")},
      {"empty kdf name", [](Doc& d) { d.kdf = ""; }, Error::unsupported_key_type("")},
      {"kdf data with none", [](Doc& d) { d.kdf_options = {0}; }, invalid("unexpected KDF data")},
      {"bytes after rounds", [](Doc& d) { d.cipher = "aes256-ctr"; d.kdf = "bcrypt";
                                          d.kdf_options = concat(bcrypt_options(), {0}); },
       invalid("unexpected remaining data")},
      {"rounds cut short", [](Doc& d) { d.cipher = "aes256-ctr"; d.kdf = "bcrypt";
                                        d.kdf_options = Wire().str(Bytes(16, 1)).raw({0, 0}).b; },
       invalid("expected more data, but nothing found")},
      {"zero rounds", [](Doc& d) { d.cipher = "aes256-ctr"; d.kdf = "bcrypt"; d.kdf_options = bcrypt_options(0);
                                   d.section = Bytes(16, 0); },
       invalid("failed to derive decryption key and iv"), true},
      {"unknown cipher", [](Doc& d) { d.cipher = "AES256-CTR"; }, Error::unsupported_cipher("AES256-CTR")},
      {"bad magic", [](Doc& d) { d.magic = std::string("openssh-key-v2") + '\0'; }, invalid("invalid version string")},
      {"magic not utf-8", [](Doc& d) { d.magic = std::string("openssh\xFF") + '\0'; }, invalid("invalid utf-8")},
      {"20-byte none section", [](Doc& d) { d.section = Bytes(20, 0); }, invalid("bad block size")},
      {"section of 4 bytes", [](Doc& d) { d.section = Bytes(4, 0); }, invalid("bad block size")},
      {"empty section", [](Doc& d) { d.section = {}; }, invalid("expected more data, but nothing found")},
      {"padding 1,2,4", [](Doc& d) { d.section = section(ed_fields(), bytes_of("ab"), 0x01020304, 8, Bytes{1, 2, 4}); },
       invalid("bad padding")},
      {"255 padding bytes",
       [](Doc& d) {
         Bytes pad(255);
         for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = static_cast<std::uint8_t>(i + 1);
         // 4+4+15+36+68+(4+c) = 131 + c; c = 6 gives 137 + 255 = 392 = 49 * 8.
         d.section = section(ed_fields(), bytes_of("abcdef"), 0x01020304, 8, pad);
       },
       invalid("unexpected padding")},
      {"unequal check-ints", [](Doc& d) { d.section = section(ed_fields(), bytes_of("me"), 0x01020305); },
       Error::decrypting()},
      {"tag on none", [](Doc& d) { d.tag = Bytes(16, 0); }, invalid("Unexpected authenticated data")},
      {"gcm without tag", [](Doc& d) { d.cipher = "aes256-gcm@openssh.com"; d.kdf = "bcrypt";
                                       d.kdf_options = bcrypt_options(); d.section = Bytes(16, 0); },
       invalid("Missing authenticated data"), true},
      {"gcm with 15-byte tag", [](Doc& d) { d.cipher = "aes128-gcm@openssh.com"; d.kdf = "bcrypt";
                                            d.kdf_options = bcrypt_options(); d.section = Bytes(16, 0);
                                            d.tag = Bytes(15, 0); },
       Error::decrypting(), true},
      {"gcm with 17-byte tag", [](Doc& d) { d.cipher = "aes256-gcm@openssh.com"; d.kdf = "bcrypt";
                                            d.kdf_options = bcrypt_options(); d.section = Bytes(16, 0);
                                            d.tag = Bytes(17, 0); },
       Error::decrypting(), true},
      {"chacha without tag", [](Doc& d) { d.cipher = "chacha20-poly1305@openssh.com"; d.kdf = "bcrypt";
                                          d.kdf_options = bcrypt_options(); d.section = Bytes(8, 0); },
       invalid("Missing authenticated data"), true},
      {"chacha with 15-byte tag", [](Doc& d) { d.cipher = "chacha20-poly1305@openssh.com"; d.kdf = "bcrypt";
                                               d.kdf_options = bcrypt_options(); d.section = Bytes(8, 0);
                                               d.tag = Bytes(15, 0); },
       Error::decrypting(), true},
      {"chacha with 17-byte tag", [](Doc& d) { d.cipher = "chacha20-poly1305@openssh.com"; d.kdf = "bcrypt";
                                               d.kdf_options = bcrypt_options(); d.section = Bytes(8, 0);
                                               d.tag = Bytes(17, 0); },
       Error::decrypting(), true},
      {"encrypted without passphrase", [](Doc& d) { d.cipher = "aes256-ctr"; d.kdf = "bcrypt";
                                                    d.kdf_options = bcrypt_options(); d.section = Bytes(16, 0); },
       Error::decrypting()},
      {"ed25519 private field of 32 bytes", [](Doc& d) { d.section = section(ed_fields(kEdPublic, kEdSeed)); },
       invalid("private and public keys aren't 32 bytes each")},
      {"ed25519 halves differ",
       [](Doc& d) { d.section = section(ed_fields(kEdPublic, concat(kEdSeed, filled(32, 0x11)))); },
       invalid("both public keys don't match")},
      {"ed25519 public field of 31 bytes",
       [](Doc& d) { d.section = section(ed_fields(filled(31, 0x10), concat(kEdSeed, kEdPublic))); },
       invalid("both public keys don't match")},
      {"mismatched modulus", [](Doc& d) { d.blob = rsa_blob({0xC1, 0x02, 0x03}); d.section = section(rsa_fields()); },
       invalid("mismatched modulus for private and public keys")},
      {"mismatched exponent", [](Doc& d) { d.blob = rsa_blob(kRsaN, {0x03}); d.section = section(rsa_fields()); },
       invalid("mismatched public exponent for private and public keys")},
      {"mismatched public key", [](Doc& d) { d.blob = ed_blob(filled(32, 0x20)); },
       invalid("mismatched public key for private and public keys")},
      {"rsa blob, ed25519 section", [](Doc& d) { d.blob = rsa_blob(); }, invalid("mismatched keys")},
      {"ed25519 blob, rsa section", [](Doc& d) { d.section = section(rsa_fields()); }, invalid("mismatched keys")},
      {"unknown key type in section", [](Doc& d) { d.section = section(Wire().str("ssh-dss").b); },
       Error::unsupported_key_type("ssh-dss")},
      {"unknown key type in blob", [](Doc& d) { d.blob = Wire().str("ecdsa-sha2-nistp256").b; },
       Error::unsupported_key_type("ecdsa-sha2-nistp256")},
      {"bytes after the blob", [](Doc& d) { d.blob = concat(ed_blob(), {0}); }, invalid("unexpected remaining data")},
      {"comment not utf-8", [](Doc& d) { d.section = section(ed_fields(), Bytes{'a', 0xC3, 0x28}); },
       invalid("invalid utf-8")},
      {"length 0xFFFFFFFF", [](Doc& d) { d.blob = Wire().u32(0xFFFFFFFF).b; },
       invalid("expected more data, but nothing found")},
  };
  for (const Row& row : rows) {
    Doc doc;
    row.change(doc);
    const Bytes pw = bytes_of("pw");
    auto read = PrivateKeyDoc::parse(doc.build(), row.with_passphrase ? std::optional<std::span<const std::uint8_t>>(pw)
                                                                      : std::nullopt);
    ASSERT_FALSE(read.has_value()) << row.what;
    EXPECT_EQ(read.error(), row.expected) << row.what << ": " << tev_log::to_log_string(read.error());
  }
}

TEST(ReaderTest, PaddingUpTo254IsAccepted) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 254u}) {
    Bytes pad(n);
    for (std::size_t i = 0; i < n; ++i) pad[i] = static_cast<std::uint8_t>(i + 1);
    // 131 + comment length + padding must be a multiple of 8.
    const std::size_t comment_len = (8 - (131 + n) % 8) % 8;
    Doc doc;
    doc.section = section(ed_fields(), Bytes(comment_len, 'c'), 0x01020304, 8, pad);
    auto read = PrivateKeyDoc::parse(doc.build(), std::nullopt);
    EXPECT_TRUE(read.has_value()) << n << ": " << tev_log::to_log_string(read.error());
  }
}

TEST(ReaderTest, TruncationAnywhereIsAnErrorNeverACrash) {
  Doc doc;
  doc.blob = rsa_blob();
  doc.section = section(rsa_fields());
  const Bytes full = doc.build();
  for (std::size_t n = 0; n < full.size(); ++n) {
    auto read = PrivateKeyDoc::parse(std::span(full).first(n), std::nullopt);
    EXPECT_FALSE(read.has_value()) << n;
  }
}

TEST(ReaderTest, ReaderPrimitives) {
  const Bytes bytes = Wire().u32(7).str("hé").str(Bytes{0xFF}).u32(3).raw({1}).b;
  reader::Reader r(bytes);
  EXPECT_EQ(r.read_u32().value(), 7u);
  EXPECT_EQ(r.read_str().value(), "hé");
  EXPECT_EQ(r.read_str().error(), Error::invalid_data("invalid utf-8"));
  EXPECT_EQ(r.read_string().error(), Error::invalid_data("expected more data, but nothing found"));
  EXPECT_TRUE(r.is_empty());  // a read past the end empties the reader
  EXPECT_EQ(tev_log::to_log_string(Error::unsupported_cipher("x")), "UnsupportedCipher(x)");
  EXPECT_EQ(tev_log::to_log_string(Error::decrypting()), "Decrypting");
  EXPECT_EQ(Error::from_cipher(cipher::Error::invalid_data("Invalid IV")), Error::invalid_data("Invalid IV"));
  EXPECT_EQ(Error::from_cipher(cipher::Error::decrypting()), Error::decrypting());
}

}  // namespace
}  // namespace tev_openssh_keys::de
