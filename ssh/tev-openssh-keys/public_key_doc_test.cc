/*
 * Checks how public-key lines are cut up, which error each kind of broken line gives, and how a
 * text is split into lines. The valid lines are built around a blob assembled byte by byte, so the
 * expected key bytes are known.
 */
#include "ssh/tev-openssh-keys/public_key_doc.h"

#include <gtest/gtest.h>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_openssh_keys {
namespace {

// A real Ed25519 public key line's blob: "ssh-ed25519" and 32 key bytes.
std::string ed_blob_base64(std::uint8_t fill = 7) {
  // The 4-byte big-endian length of the type name, 11 characters; the key below has its own
  // length, 32, in the same form.
  std::vector<std::uint8_t> blob = {0, 0, 0, 11};
  for (char c : std::string_view("ssh-ed25519")) blob.push_back(static_cast<std::uint8_t>(c));
  blob.insert(blob.end(), {0, 0, 0, 32});
  blob.insert(blob.end(), 32, fill);
  return tev_encoding::base64(blob);  // 51 bytes: no padding
}

TEST(PublicKeyDocTest, ReadsLinesWithAndWithoutComment) {
  const std::string blob = ed_blob_base64();
  auto plain = PublicKeyDoc::parse_line("ssh-ed25519 " + blob);
  ASSERT_TRUE(plain.has_value()) << tev_log::to_log_string(plain.error());
  EXPECT_EQ(std::get<Ed25519PublicKey>(plain->key).key, std::vector<std::uint8_t>(32, 7));
  EXPECT_FALSE(plain->comment.has_value());

  // Several words and inner runs of white space stay in the comment; white
  // space around the line is trimmed.
  auto commented = PublicKeyDoc::parse_line("\t ssh-ed25519 \t" + blob +
                                            "   me@host  and   more \xE3\x80\x80\n");
  ASSERT_TRUE(commented.has_value()) << tev_log::to_log_string(commented.error());
  // The input ends with the bytes E3 80 80, the ideographic space U+3000 in UTF-8, and a line end.
  // Both are trimmed, while the double and triple spaces between the words are kept.
  EXPECT_EQ(commented->comment, "me@host  and   more");
}

TEST(PublicKeyDocTest, RefusesBrokenLines) {
  const std::string blob = ed_blob_base64();
  struct Row {
    std::string line;
    de::Error expected;
  };
  // The exact error shows which step refused the line. The "ssh-dss" row fails inside the blob,
  // before its type is compared with the one on the line; the last row's blob ends before the key
  // bytes.
  const Row rows[] = {
      {"", de::Error::invalid_data("missing key type")},
      {"   \t", de::Error::invalid_data("missing key type")},
      {"ssh-ed25519", de::Error::invalid_data("expected binary encoded data")},
      {"ssh-ed25519   ", de::Error::invalid_data("expected binary encoded data")},
      {"ssh-ed25519 AAAA*BBB", de::Error::invalid_data("invalid base64 data")},
      {"ssh-ed25519 AB==", de::Error::invalid_data("invalid base64 data")},  // leftover bits
      {"ssh-rsa " + blob, de::Error::invalid_data("key type doesn't match expected key type")},
      {"ssh-ed25519 AAAAB3NzaC1kc3M=", de::Error::unsupported_key_type("ssh-dss")},
      {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5", de::Error::invalid_data("expected more data, but nothing found")},
  };
  for (const Row& row : rows) {
    auto read = PublicKeyDoc::parse_line(row.line);
    ASSERT_FALSE(read.has_value()) << row.line;
    EXPECT_EQ(read.error(), row.expected) << row.line << ": " << tev_log::to_log_string(read.error());
  }
}

TEST(PublicKeyDocTest, SplitsTextIntoLines) {
  // Trimming removes the outer line ends, the two spaces before "first" and the "\r" after
  // "third". The "\r" after "first" is removed by the split, and the empty line in the middle
  // stays.
  const auto lines = PublicKeyDoc::parse("\n  first\r\nsecond\n\nthird\r  \n");
  EXPECT_EQ(lines, (std::vector<std::string_view>{"first", "second", "", "third"}));
}

}  // namespace
}  // namespace tev_openssh_keys
