#include "ssh/tev-ssh-keys/key_format.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-log/loggable.h"

namespace tev_ssh_keys::private_key {
namespace {

std::string block(std::string_view label, std::string_view body = "aGk=") {
  return "-----BEGIN " + std::string(label) + "-----\n" + std::string(body) + "\n-----END " + std::string(label) +
         "-----\n";
}

const std::string kPublicLine =
    "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIAcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcH me@host";

TEST(KeyFormatTest, LabelsDecideTheFormat) {
  struct Row {
    std::string label;
    tev::Result<KeyFormat, Error> expected;
  };
  const Row rows[] = {
      {"OPENSSH PRIVATE KEY", KeyFormat::open_ssh()},
      {"PRIVATE KEY", KeyFormat::pkcs8(false)},
      {"ENCRYPTED PRIVATE KEY", KeyFormat::pkcs8(true)},
      {"ED25519 PRIVATE KEY", KeyFormat::pkcs1(Pkcs1KeyType::Ed25519)},
      {"RSA PRIVATE KEY", KeyFormat::pkcs1(Pkcs1KeyType::Rsa)},
      {"EC PRIVATE KEY", KeyFormat::pkcs1(Pkcs1KeyType::Ec)},
      {"DSA PRIVATE KEY", KeyFormat::pkcs1(Pkcs1KeyType::Dsa)},
      {"PUBLIC KEY", tev::Err(Error::plain(Error::Kind::PublicKeyProvided))},
      {"SSH2 PUBLIC KEY", tev::Err(Error::plain(Error::Kind::PublicKeyProvided))},
      {"PRIVATE KEY ", tev::Err(Error::unsupported_key_format("PRIVATE KEY "))},
      {"private key", tev::Err(Error::unsupported_key_format("private key"))},
      {"CERTIFICATE", tev::Err(Error::unsupported_key_format("CERTIFICATE"))},
      {"", tev::Err(Error::unsupported_key_format(""))},
  };
  for (const Row& row : rows) {
    auto parsed = PrivateKeyPem::parse_ssh_private_key(block(row.label));
    ASSERT_EQ(parsed.has_value(), row.expected.has_value()) << row.label;
    if (parsed.has_value()) {
      EXPECT_EQ(parsed->format, row.expected.value()) << row.label;
    } else {
      EXPECT_EQ(parsed.error(), row.expected.error()) << row.label << ": " << tev_log::to_log_string(parsed.error());
    }
  }
}

TEST(KeyFormatTest, OneBlockPerText) {
  auto with_preamble = PrivateKeyPem::parse_ssh_private_key("Bag Attributes\n    localKeyID: 01\n" +
                                                            block("PRIVATE KEY") + "trailing words\n");
  ASSERT_TRUE(with_preamble.has_value());
  EXPECT_EQ(with_preamble->pem.label, "PRIVATE KEY");

  const Error multiple = Error::plain(Error::Kind::MultiplePemDocuments);
  EXPECT_EQ(PrivateKeyPem::parse_ssh_private_key(block("PRIVATE KEY") + block("PRIVATE KEY")).error(), multiple);
  // A second marker counts even when no block parses there.
  EXPECT_EQ(PrivateKeyPem::parse_ssh_private_key(block("PRIVATE KEY") + "-----BEGIN junk").error(), multiple);
}

TEST(KeyFormatTest, TextsWithoutABlock) {
  const Error invalid = Error::invalid_key("invalid private key");
  const Error public_key = Error::plain(Error::Kind::PublicKeyProvided);
  struct Row {
    std::string text;
    Error expected;
  };
  const Row rows[] = {
      {kPublicLine, public_key},
      {"\n  # a comment\n\n  " + kPublicLine + "  \r\n", public_key},
      {"garbage\n" + kPublicLine, invalid},  // only the first meaningful line is tried
      {"", invalid},
      {"no marker at all", invalid},
      {"-----BEGIN RSA PRIVATE KEY-----\naGk=\n-----END PRIVATE KEY-----\n", invalid},
      {"-----BEGIN RSA-KEY-----\n-----END RSA-KEY-----\n", invalid},
      {"-----BEGIN X-----\naG=k\n-----END X-----\n", invalid},
      {kPublicLine + "\n-----BEGIN X-----\nbroken", public_key},
  };
  for (const Row& row : rows) {
    auto parsed = PrivateKeyPem::parse_ssh_private_key(row.text);
    ASSERT_FALSE(parsed.has_value()) << row.text;
    EXPECT_EQ(parsed.error(), row.expected) << row.text << ": " << tev_log::to_log_string(parsed.error());
  }
}

TEST(KeyFormatTest, ErrorLogForms) {
  EXPECT_EQ(tev_log::to_log_string(Error::invalid_key("invalid utf-8")), "InvalidKey(invalid utf-8)");
  EXPECT_EQ(tev_log::to_log_string(Error::unsupported_key_format("EC PRIVATE KEY")),
            "UnsupportedKeyFormat(EC PRIVATE KEY)");
  EXPECT_EQ(tev_log::to_log_string(Error::plain(Error::Kind::RsaKeyTooSmall)), "RsaKeyTooSmall");
  EXPECT_EQ(Error::from_de(tev_openssh_keys::de::Error::invalid_data("bad padding")), Error::invalid_key("bad padding"));
  EXPECT_EQ(Error::from_de(tev_openssh_keys::de::Error::unsupported_cipher("x")), Error::unsupported_cipher("x"));
  EXPECT_EQ(Error::from_de(tev_openssh_keys::de::Error::unsupported_key_type("y")), Error::unsupported_key_type("y"));
  EXPECT_EQ(Error::from_de(tev_openssh_keys::de::Error::decrypting()), Error::decrypting());
  using tev_primitives::KeyRejected;
  EXPECT_EQ(Error::from_key_rejected(KeyRejected::too_large()), Error::plain(Error::Kind::RsaKeyTooLarge));
  EXPECT_EQ(Error::from_key_rejected(KeyRejected::too_small()), Error::plain(Error::Kind::RsaKeyTooSmall));
  EXPECT_EQ(Error::from_key_rejected(KeyRejected::inconsistent_components()),
            Error::plain(Error::Kind::RsaKeyRejected));
}

}  // namespace
}  // namespace tev_ssh_keys::private_key
