#include "ssh/tev-openssh-keys/bcrypt_pbkdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys {
namespace {

using tev_ssh_testing::bytes_of;

struct Case {
  std::string passphrase;
  std::size_t salt_len;
  std::uint32_t rounds;
  std::size_t out_len;
};

std::vector<std::uint8_t> salt_of(std::size_t n) {
  std::vector<std::uint8_t> salt(n);
  for (std::size_t i = 0; i < n; ++i) salt[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return salt;
}

// python3-bcrypt's bcrypt.kdf (Debian's own build of OpenBSD's code) is the
// reference; every case runs in one interpreter.
TEST(BcryptPbkdfTest, EqualsPythonBcryptKdf) {
  const std::vector<Case> cases = {
      {"password", 1, 1, 1},    {"password", 16, 4, 32},   {"password", 64, 16, 48},
      {"pw", 16, 1, 64},        {"pw", 16, 4, 512},        {"\xC3\xA4\xE2\x82\xAC pass", 16, 4, 48},
      {"x", 64, 1, 33},         {"long passphrase with spaces and more than seventy two bytes..........", 16, 2, 40},
  };
  std::string script = "import bcrypt, binascii, sys, warnings\nwarnings.simplefilter('ignore')\n";
  for (const Case& c : cases) {
    script += "print(binascii.hexlify(bcrypt.kdf(binascii.unhexlify('" + tev_encoding::hex(bytes_of(c.passphrase)) +
              "'), binascii.unhexlify('" + tev_encoding::hex(salt_of(c.salt_len)) + "'), " +
              std::to_string(c.out_len) + ", " + std::to_string(c.rounds) + ")).decode())\n";
  }
  const std::string out = tev_ssh_testing::run_ok({"/usr/bin/python3", "-c", script});
  std::vector<std::string> expected;
  for (std::size_t pos = 0, end; (end = out.find('\n', pos)) != std::string::npos; pos = end + 1) {
    expected.push_back(out.substr(pos, end - pos));
  }
  ASSERT_EQ(expected.size(), cases.size()) << out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::vector<std::uint8_t> key(c.out_len);
    ASSERT_TRUE(bcrypt_pbkdf(bytes_of(c.passphrase), salt_of(c.salt_len), c.rounds, key));
    EXPECT_EQ(tev_encoding::hex(key), expected[i]) << "case " << i;
  }
}

TEST(BcryptPbkdfTest, RefusesWhatTheConstructionDoesNotDefine) {
  const auto pw = bytes_of("pw");
  const auto salt = salt_of(16);
  std::vector<std::uint8_t> out(32, 0xAA);
  EXPECT_FALSE(bcrypt_pbkdf({}, salt, 4, out));
  EXPECT_EQ(out, std::vector<std::uint8_t>(32, 0));  // wiped
  EXPECT_FALSE(bcrypt_pbkdf(pw, {}, 4, out));
  EXPECT_FALSE(bcrypt_pbkdf(pw, salt, 0, out));
  EXPECT_FALSE(bcrypt_pbkdf(pw, salt, 4, std::span<std::uint8_t>()));
  std::vector<std::uint8_t> too_long(1025);
  EXPECT_FALSE(bcrypt_pbkdf(pw, salt, 1, too_long));
  std::vector<std::uint8_t> longest(1024);
  EXPECT_TRUE(bcrypt_pbkdf(pw, salt, 1, longest));
  // Every byte of the longest output is written (the stride reaches the end).
  std::vector<std::uint8_t> again(1024, 0x5A);
  ASSERT_TRUE(bcrypt_pbkdf(pw, salt, 1, again));
  EXPECT_EQ(longest, again);
}

}  // namespace
}  // namespace tev_openssh_keys
