#include "ssh/tev-pem/pem.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_pem {
namespace {

std::string contents_text(const Pem& p) { return std::string(p.contents.span().begin(), p.contents.span().end()); }

TEST(PemTest, ReadsOneBlockAndReturnsTheRest) {
  const std::string text =
      "-----BEGIN RSA PRIVATE KEY-----\n"
      "Proc-Type: 4,ENCRYPTED\n"
      "DEK-Info: AES-128-CBC,00112233\n"
      "\n"
      "aGVs\n"
      "bG8=\n"
      "-----END RSA PRIVATE KEY-----\n"
      "after";
  auto parsed = pem(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->rest, "after");
  EXPECT_EQ(parsed->pem.label, "RSA PRIVATE KEY");
  EXPECT_EQ(parsed->pem.headers,
            (std::vector<Header>{{"Proc-Type", " 4,ENCRYPTED"}, {"DEK-Info", " AES-128-CBC,00112233"}}));
  EXPECT_EQ(contents_text(parsed->pem), "hello");
}

TEST(PemTest, GrammarCases) {
  struct Row {
    std::string what;
    std::string text;
    std::optional<std::string> label;  // none: does not parse
    std::string contents = "";
    std::vector<Header> headers = {};
  };
  const std::vector<Row> rows = {
      {"END label differs", "-----BEGIN RSA PRIVATE KEY-----\naGk=\n-----END PRIVATE KEY-----\n", std::nullopt},
      {"trailing space in label", "-----BEGIN PRIVATE KEY -----\naGk=\n-----END PRIVATE KEY -----", "PRIVATE KEY ", "hi"},
      {"tab inside label", "-----BEGIN A\tB-----\n-----END A\tB-----", "A\tB"},
      {"label starting with a space", "-----BEGIN  A-----\n-----END  A-----", std::nullopt},
      {"hyphen in label", "-----BEGIN RSA-KEY-----\naGk=\n-----END RSA-KEY-----\n", std::nullopt},
      {"no label", "-----BEGIN -----\naGk=\n-----END -----\n", "", "hi"},
      {"one long line",
       "-----BEGIN X-----\n" + [] { std::string s; for (int i = 0; i < 100; ++i) s += "QUFB"; return s; }() +
           "\n-----END X-----\n",
       "X", std::string(300, 'A')},
      {"CRLF and CR line ends", "-----BEGIN X-----\r\naGVs\r\nbG8=\r-----END X-----\r\n", "X", "hello"},
      {"blank line inside the body", "-----BEGIN X-----\naGVs\n\nbG8=\n-----END X-----\n", std::nullopt},
      {"space after a body line", "-----BEGIN X-----\naGVs \nbG8=\n-----END X-----\n", std::nullopt},
      {"headers without the blank line",
       "-----BEGIN X-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: NONE\naGk=\n-----END X-----\n", std::nullopt},
      {"continuation line",
       "-----BEGIN X-----\nComment: first\n  second\n\tthird\nB: c\n\naGk=\n-----END X-----\n", "X", "hi",
       {{"Comment", " first  second\tthird"}, {"B", " c"}}},
      {"header with an empty value", "-----BEGIN X-----\nName:\n\naGk=\n-----END X-----\n", std::nullopt},
      {"body on the BEGIN line", "-----BEGIN X-----aGk=\n-----END X-----", "X", "hi"},
      {"empty body", "-----BEGIN X-----\n-----END X-----\n", "X", ""},
      {"padding in the middle", "-----BEGIN X-----\naG=s\n-----END X-----\n", std::nullopt},
      {"leftover bits", "-----BEGIN X-----\naGl=\n-----END X-----\n", std::nullopt},
      {"missing padding", "-----BEGIN X-----\naGk\n-----END X-----\n", "X", "hi"},
      {"no END line", "-----BEGIN X-----\naGk=\n", std::nullopt},
      {"text before BEGIN", "x-----BEGIN X-----\n-----END X-----\n", std::nullopt},
  };
  for (const Row& row : rows) {
    auto parsed = pem(row.text);
    ASSERT_EQ(parsed.has_value(), row.label.has_value()) << row.what;
    if (!parsed) continue;
    EXPECT_EQ(parsed->pem.label, *row.label) << row.what;
    EXPECT_EQ(contents_text(parsed->pem), row.contents) << row.what;
    EXPECT_EQ(parsed->pem.headers, row.headers) << row.what;
  }
}

TEST(PemTest, PreambleSplitsAtTheFirstMarker) {
  auto split = preamble("Bag Attributes\n  x: y\n-----BEGIN A-----\n-----BEGIN B-----");
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->preamble, "Bag Attributes\n  x: y\n");
  EXPECT_EQ(split->rest, "-----BEGIN A-----\n-----BEGIN B-----");
  EXPECT_FALSE(preamble("-----BEGIN-----").has_value());
  EXPECT_FALSE(preamble("").has_value());
}

}  // namespace
}  // namespace tev_pem
