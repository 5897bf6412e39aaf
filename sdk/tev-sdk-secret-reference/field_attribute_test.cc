#include "sdk/tev-sdk-secret-reference/field_attribute.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>

#include "foundation/tev-now/now.h"
#include "ssh/tev-ssh-keys/private_key.h"
#include "ssh/tev-ssh-testing/key_forms.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_secret_reference {
namespace {

using namespace testing;  // NOLINT
using fields::ItemField;

tev_now::SystemTime at_59() { return tev_now::SystemTime(std::chrono::seconds(59)); }

class ClockAt59 : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = tev_now::set_clock_for_testing(&at_59); }
  void TearDown() override { tev_now::set_clock_for_testing(previous_); }
  tev_now::Clock previous_ = nullptr;
};

ItemField section_field(std::string id, SectionFieldValue value) {
  return ItemField{ItemField::Section{field(std::move(id), "title", std::move(value))}};
}

std::string outcome(const tev::Result<tev::SecretString, Error>& r) {
  return r.has_value() ? std::string(r->view()) : "error " + std::string(r.error().name());
}

const ItemId kItem("item000000000000000000000a");

TEST_F(ClockAt59, OneTimeCodes) {
  // The RFC 6238 SHA-1 secret "12345678901234567890" at T = 59.
  const std::string secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
  struct Case {
    ItemField field;
    const char* want;
  };
  const Case cases[] = {
      {section_field("TOTP_x", SectionFieldValue::Totp{secret}), "287082"},
      {section_field("TOTP_x", SectionFieldValue::Totp{"otpauth://totp/a?secret=" + secret + "&digits=8"}), "94287082"},
      // A concealed field whose id does not begin "TOTP" is not a one-time password.
      {section_field("pass", SectionFieldValue::Concealed{secret}), "error IncompatibleTotpQueryParameterField"},
      {ItemField{ItemField::Login{login_field("password", secret)}}, "error IncompatibleTotpQueryParameterField"},
      {ItemField{ItemField::Password{secret}}, "error IncompatibleTotpQueryParameterField"},
      {section_field("TOTP_x", SectionFieldValue::Totp{"not base32!"}), "error UnableToGenerateTotpCode"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(compute_field_attribute(SecretReferenceAttribute::Totp, c.field, kItem)), c.want) << c.want;
  }
  const auto failed =
      compute_field_attribute(SecretReferenceAttribute::Totp, section_field("TOTP_x", SectionFieldValue::Totp{"x!"}), kItem);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().display().rfind("TOTP code could not be generated: ", 0), 0u) << failed.error().display();
}

TEST(FieldAttribute, CheckValueIsTheFirstFourBytesOfTheIdsSha256) {
  for (const std::string id : {"abc", "item000000000000000000000a", ""}) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest);
    const std::uint32_t want = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                               (std::uint32_t{digest[2]} << 8) | digest[3];
    EXPECT_EQ(openssh_check_value(id), want) << id;
  }
  EXPECT_EQ(openssh_check_value("abc"), 0xba7816bfu);
}

TEST(FieldAttribute, OpenSshDocumentsDependOnlyOnTheKeyAndTheItem) {
  const auto& family = tev_ssh_testing::family("ed25519-openssl");
  const tev_ssh_testing::KeyForm* plain = nullptr;
  const tev_ssh_testing::KeyForm* encrypted = nullptr;
  for (const auto& form : family.forms) {
    if (form.pem.find("BEGIN PRIVATE KEY") != std::string::npos && !form.passphrase) plain = &form;
    if (form.pem.find("BEGIN ENCRYPTED PRIVATE KEY") != std::string::npos) encrypted = &form;
  }
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(encrypted, nullptr);
  const ItemField key = section_field("k", SectionFieldValue::SshKey{plain->pem, std::nullopt});
  const auto once = compute_field_attribute(SecretReferenceAttribute::OpenSshFormat, key, kItem);
  const auto twice = compute_field_attribute(SecretReferenceAttribute::OpenSshFormat, key, kItem);
  const auto elsewhere =
      compute_field_attribute(SecretReferenceAttribute::OpenSshFormat, key, ItemId("item000000000000000000000b"));
  ASSERT_TRUE(once.has_value()) << once.error().display();
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_EQ(once->view().rfind("-----BEGIN OPENSSH PRIVATE KEY-----\n", 0), 0u) << once->view();
  EXPECT_EQ(outcome(once), outcome(twice));
  EXPECT_NE(outcome(once), outcome(elsewhere));
  // The document reads back as the same key.
  const std::string doc(once->view());
  const auto reread = tev_ssh_keys::private_key::PrivateKey::from_pem(
      std::span(reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size()), std::nullopt);
  ASSERT_TRUE(reread.has_value());
  const auto original = tev_ssh_keys::private_key::PrivateKey::from_pem(
      std::span(reinterpret_cast<const std::uint8_t*>(plain->pem.data()), plain->pem.size()), std::nullopt);
  ASSERT_TRUE(original.has_value());
  EXPECT_EQ(reread->to_openssh_pem(std::nullopt, 7).value().view(),
            original->to_openssh_pem(std::nullopt, 7).value().view());

  struct Case {
    ItemField field;
    const char* want;
  };
  const Case cases[] = {
      {section_field("k", SectionFieldValue::SshKey{encrypted->pem, std::nullopt}), "error UnableToParsePrivateKey"},
      {section_field("k", SectionFieldValue::SshKey{"not a key", std::nullopt}), "error UnableToParsePrivateKey"},
      {ItemField{fields::SshKeyAttribute{fields::SshKeyAttribute::Which::PublicKey,
                                         tev_model_item_types::SshKeyType::ed25519(), "ssh-ed25519 AAAA"}},
       "error IncompatibleSshKeyQueryParameterField"},
      {section_field("k", SectionFieldValue::Text{plain->pem}), "error IncompatibleSshKeyQueryParameterField"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(compute_field_attribute(SecretReferenceAttribute::OpenSshFormat, c.field, kItem)), c.want);
  }
}

}  // namespace
}  // namespace tev_sdk_secret_reference
