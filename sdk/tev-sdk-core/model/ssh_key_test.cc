#include "sdk/tev-sdk-core/model/ssh_key.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_sdk_core::model::ssh_key {
namespace {

using tev_model_item_types::SshKeyMetadata;
using tev_model_item_types::SshKeyType;

// The first `n` blank-separated words of a tool's output line.
std::string first_words(const std::string& line, int n) {
  std::istringstream in(line);
  std::string word, out;
  for (int i = 0; i < n && in >> word; ++i) out += (i == 0 ? "" : " ") + word;
  return out;
}

struct ToolKey {
  std::string pem;
  std::string public_line;  // `ssh-keygen -y`
  std::string fingerprint;  // `ssh-keygen -l`
};

ToolKey make_key(const tev_ssh_testing::TempDir& dir, std::string_view type, int bits, std::string_view format) {
  const std::string path = dir.path("key");
  tev_ssh_testing::keygen(path, type, bits, "comment", format);
  ToolKey key;
  key.pem = tev_ssh_testing::read_file(path);
  key.public_line = first_words(tev_ssh_testing::run_ok({"ssh-keygen", "-y", "-f", path}), 2);
  key.fingerprint = first_words(tev_ssh_testing::run_ok({"ssh-keygen", "-l", "-E", "sha256", "-f", path}), 2);
  key.fingerprint = key.fingerprint.substr(key.fingerprint.find(' ') + 1);
  return key;
}

TEST(SshKeyAttributes, DerivedFromKeysMadeBySshKeygen) {
  struct Row {
    std::string_view type;
    int bits;
    std::string_view format;
    std::string_view key_type;
  };
  const Row rows[] = {{"ed25519", 0, "", "Ed25519"}, {"rsa", 3072, "PKCS8", "RSA, 3072-bit"}};
  for (const Row& row : rows) {
    tev_ssh_testing::TempDir dir;
    const ToolKey key = make_key(dir, row.type, row.bits, row.format);
    auto metadata = derive_ssh_key_attributes(key.pem);
    ASSERT_TRUE(metadata.has_value()) << row.type;
    EXPECT_EQ(metadata.value().private_key, key.pem) << "kept unchanged, not re-encoded";
    EXPECT_EQ(metadata.value().public_key, key.public_line);
    EXPECT_EQ(metadata.value().fingerprint, key.fingerprint);
    const SshKeyAttributes attributes = SshKeyAttributes::from_internal(std::move(metadata).value());
    EXPECT_EQ(attributes.key_type, row.key_type);
    EXPECT_EQ(attributes.public_key, key.public_line);
    EXPECT_EQ(attributes.fingerprint, key.fingerprint);
  }
}

TEST(SshKeyAttributes, TextsThatAreNoPrivateKeyAreParsingPrivateKey) {
  tev_ssh_testing::TempDir dir;
  const ToolKey key = make_key(dir, "ed25519", 0, "");
  for (const std::string& text : {std::string(), key.public_line, key.pem.substr(0, key.pem.size() / 2)}) {
    auto metadata = derive_ssh_key_attributes(text);
    ASSERT_FALSE(metadata.has_value());
    EXPECT_EQ(metadata.error().kind(), ErrorKind::ParsingPrivateKey);
    EXPECT_EQ(metadata.error().to_json(), R"({"name":"ParsingPrivateKey","message":"error parsing private key"})");
  }
}

TEST(SshKeyAttributes, KeyTypeTextOfStoredMetadata) {
  struct Row {
    SshKeyType type;
    std::string_view text;
  };
  const Row rows[] = {{SshKeyType::rsa(2048), "RSA, 2048-bit"}, {SshKeyType::rsa(3072), "RSA, 3072-bit"},
                      {SshKeyType::rsa(4096), "RSA, 4096-bit"}, {SshKeyType::rsa(1024), "RSA, 1024-bit"},
                      {SshKeyType::ed25519(), "Ed25519"}};
  for (const Row& row : rows) {
    SshKeyMetadata metadata{"-----BEGIN", "ssh-rsa AAAA", "SHA256:abc", row.type};
    const SshKeyAttributes attributes = SshKeyAttributes::from_internal(metadata);
    EXPECT_EQ(attributes.key_type, row.text);
    EXPECT_EQ(attributes.public_key, "ssh-rsa AAAA");
    EXPECT_EQ(attributes.fingerprint, "SHA256:abc");
  }
}

}  // namespace
}  // namespace tev_sdk_core::model::ssh_key
