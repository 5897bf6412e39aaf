/*
 * Checks code generation against published vectors, and parsing against tables of accepted,
 * refused and defaulted texts. Most tests build a URL with url(), read it with parsed() and
 * compare the resulting fields or codes. The tables run in loops with SCOPED_TRACE, so a failure
 * names its case. Tests of the clock use fixed functions in place of the system time.
 */
#include "foundation/tev-totp/totp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev_totp {
namespace {

// RFC 6238 appendix B: the ASCII seeds "1234567890" repeated to 20, 32 and 64
// bytes, in Base32.
constexpr std::string_view kSeed20 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// 32 bytes are 256 bits, which need 52 Base32 characters; four "=" fill the last group of eight.
constexpr std::string_view kSeed32 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
// 64 bytes need 103 characters and one "=", 104 in all, split over two literals.
constexpr std::string_view kSeed64 =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQG"
    "EZDGNA=";

// Both parts are inserted as they stand, so callers must percent-encode whatever the URL syntax
// would otherwise interpret.
std::string url(std::string_view query, std::string_view label = "ACME:alice") {
  return "otpauth://totp/" + std::string(label) + "?" + std::string(query);
}

Totp parsed(std::string_view text) {
  auto totp = Totp::parse(text);
  if (!totp) {
    // ADD_FAILURE marks the test as failed without leaving the function, which the fatal
    // assertions cannot do in a function that returns a value. A generator from a fixed valid text
    // is returned so the caller can go on.
    ADD_FAILURE() << text << ": " << error_name(totp.error());
    return Totp::parse("AAAAAAAA").value();
  }
  // Totp can be moved but not copied, so the result has to be an rvalue before its value is taken.
  return std::move(totp).value();
}

TEST(Totp, Rfc6238Vectors) {
  struct Case {
    std::uint64_t time;
    std::string_view sha1, sha256, sha512;
  };
  // With a period of 30 seconds, time 59 is counter 1. Times 1111111109 and 1111111111 lie on
  // either side of a step boundary, at counters 37037036 and 37037037, and 20000000000 does not
  // fit in 32 bits.
  const Case cases[] = {
      {59, "94287082", "46119246", "90693936"},
      {1111111109, "07081804", "68084774", "25091201"},
      {1111111111, "14050471", "67062674", "99943326"},
      {1234567890, "89005924", "91819424", "93441116"},
      {2000000000, "69279037", "90698825", "38618901"},
      {20000000000, "65353130", "77737706", "47863826"},
  };
  const Totp sha1 = parsed(url("secret=" + std::string(kSeed20) + "&digits=8"));
  const Totp sha256 = parsed(url("secret=" + std::string(kSeed32) + "&digits=8&algorithm=SHA256"));
  // The lower-case name and the different parameter order must not change the result.
  const Totp sha512 = parsed(url("algorithm=sha512&digits=8&secret=" + std::string(kSeed64)));
  ASSERT_EQ(sha256.algorithm(), Algorithm::Sha256);
  ASSERT_EQ(sha512.algorithm(), Algorithm::Sha512);
  // A bare secret: SHA-1 with 6 digits, the last six of the 8-digit code.
  const Totp bare = parsed(kSeed20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(sha1.generate(c.time), c.sha1);
    EXPECT_EQ(sha256.generate(c.time), c.sha256);
    EXPECT_EQ(sha512.generate(c.time), c.sha512);
    // Six digits are the same number modulo a smaller power of ten: 94287082 becomes 287082, so
    // dropping two leading characters gives the expected text.
    EXPECT_EQ(bare.generate(c.time), c.sha1.substr(2));
    // Runs the same vector through the function that parses and generates in one call.
    const auto code = generate_totp(url("secret=" + std::string(kSeed20) + "&digits=8"), c.time);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->code, c.sha1);
  }
}

// HMAC-SHA-384 has no published TOTP vectors; these come from Python's hmac
// module with a 48-byte seed of the same pattern.
TEST(Totp, Sha384AgainstAnIndependentImplementation) {
  // The 48-byte seed takes 77 characters and three "=". The mixed-case "Sha384" also exercises the
  // upper-casing of the name.
  const Totp totp = parsed(url(
      "algorithm=Sha384&digits=8&secret="
      "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQ==="));
  ASSERT_EQ(totp.algorithm(), Algorithm::Sha384);
  EXPECT_EQ(totp.generate(59), "12260385");
  EXPECT_EQ(totp.generate(1111111109), "93607533");
  EXPECT_EQ(totp.generate(20000000000), "33578931");
}

// RFC 4226 appendix D: HOTP counters 0-9, reached with a period of one second.
TEST(Totp, Rfc4226VectorsThroughAPeriodOfOne) {
  // The index in this array is the HOTP counter.
  const std::string_view expected[] = {"755224", "287082", "359152", "969429", "338314",
                                       "254676", "287922", "162583", "399871", "520489"};
  // Dividing by a period of 1 leaves the time unchanged, so the time passed in is the counter
  // itself.
  const Totp one = parsed(url("secret=" + std::string(kSeed20) + "&period=1"));
  ASSERT_EQ(one.period(), 1);
  const Totp bare = parsed(kSeed20);
  for (std::uint64_t counter = 0; counter < std::size(expected); ++counter) {
    SCOPED_TRACE(counter);
    EXPECT_EQ(one.generate(counter), expected[counter]);
    // The last second of each 30-second step must still give that step's code: for counter 3 the
    // time is 119, and 119 / 30 is 3.
    EXPECT_EQ(bare.generate(counter * 30 + 29), expected[counter]);
    const auto code = generate_totp(url("period=1&secret=" + std::string(kSeed20)), counter);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->code, expected[counter]);
    // Any time modulo 1 is 0, so one second remains at every time and the code counts as expiring.
    EXPECT_EQ(code->remaining, 1u);
    EXPECT_TRUE(code->expiring);
  }
}

TEST(Totp, BareSecretUsesTheDefaults) {
  const Totp totp = parsed("JBFHX9CSUMMI2IFV");
  EXPECT_EQ(totp.algorithm(), Algorithm::Sha1);
  EXPECT_EQ(totp.digits(), 6);
  EXPECT_EQ(totp.period(), 30);
  // These fields are filled from a URL alone, so for a bare secret they are absent, not empty.
  EXPECT_EQ(totp.scheme(), std::nullopt);
  EXPECT_EQ(totp.label_issuer(), std::nullopt);
  EXPECT_EQ(totp.account_name(), std::nullopt);
  EXPECT_EQ(totp.issuer(), std::nullopt);
  // Sixteen Base32 characters carry 80 bits, which are these ten bytes.
  const std::vector<std::uint8_t> hello = {'H', 'e', 'l', 'l', 'o', '!', 0xDE, 0xAD, 0xBE, 0xEF};
  EXPECT_EQ(std::vector<std::uint8_t>(totp.secret().begin(), totp.secret().end()), hello);
}

TEST(Totp, SecretSpellingsGiveTheSameCodes) {
  const std::string reference = parsed(kSeed20).generate(1234567890);
  // Case, spaces, dashes, surrounding white space and trailing "=" must not affect the secret. In
  // the URL form, "+" and "%20" both become spaces and "%3D" becomes "=".
  const std::string spellings[] = {
      "gezdgnbvgy3tqojqgezdgnbvgy3tqojq",
      "GEZD GNBV GY3T QOJQ GEZD GNBV GY3T QOJQ",
      "gezd-gnbv-gy3t-qojq-gezd-gnbv-gy3t-qojq",
      "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ======",
      "  GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ\n",
      url("secret=gezd+gnbv+gy3t+qojq+gezd%20gnbv-gy3t-qojq%3D%3D"),
  };
  for (const auto& text : spellings) EXPECT_EQ(parsed(text).generate(1234567890), reference) << text;
}

TEST(Totp, RefusedTexts) {
  struct Case {
    std::string text;
    Error expected;
  };
  const std::string secret = "secret=JBFHX9CSUMMI2IFV";
  // The digits 0, 1, 8 and 9 are not in the Base32 alphabet, and "=" is refused before further
  // letters. A lone "M" carries 5 bits, less than one byte. "Secret" does not match because keys
  // are case-sensitive. In the final row the secret error wins although the algorithm comes first
  // in the text: the order of checks decides, not the order of parameters.
  const Case cases[] = {
      // Bare secrets.
      {"JBCBS1AX3EOU9OWL", Error::SecretNotBase32},
      {"JBCQP8DG3JKA2BEQ", Error::SecretNotBase32},
      {"JBJXI1HV4SKS6QDX", Error::SecretNotBase32},
      {"JBCXH4IG2GFW6KDN", Error::SecretNotBase32},
      {"JBSWY3DP=EHPK3PXP", Error::SecretNotBase32},
      {"2BSW:Y3DP", Error::SecretNotBase32},  // no scheme can start with a digit
      {"", Error::SecretTooShort},
      {"    ", Error::SecretTooShort},
      {" - = -=", Error::SecretTooShort},
      {"M", Error::SecretTooShort},
      // A colon after letters makes a URL with those letters as its scheme.
      {"JBSW:Y3DPEHPK3PXP", Error::InvalidScheme},
      {"https://totp/x?" + secret, Error::InvalidScheme},
      {"otpauth2://totp/x?" + secret, Error::InvalidScheme},
      // Host.
      {"otpauth://hotp/ACME:alice?" + secret + "&counter=1", Error::InvalidUriHost},
      {"otpauth:totp?" + secret, Error::InvalidUriHost},
      {"otpauth:/totp/x?" + secret, Error::InvalidUriHost},
      {"otpauth:///x?" + secret, Error::InvalidUriHost},
      {"otpauth://totp.example/x?" + secret, Error::InvalidUriHost},
      // Secret.
      {url("issuer=ACME"), Error::NoSecret},
      {url("Secret=JBFHX9CSUMMI2IFV"), Error::NoSecret},
      {"otpauth://totp/ACME:alice", Error::NoSecret},
      {url("secret="), Error::SecretTooShort},
      {url("secret"), Error::SecretTooShort},
      {url("secret=%3D%3D"), Error::SecretTooShort},
      {url("secret=JBSW1Y3DP"), Error::SecretNotBase32},
      {url("secret=JBSW%00Y3DP"), Error::SecretNotBase32},
      // Algorithm.
      {url(secret + "&algorithm=MD5"), Error::InvalidAlgorithm},
      {url(secret + "&algorithm="), Error::InvalidAlgorithm},
      {url(secret + "&algorithm=SHA-256"), Error::InvalidAlgorithm},
      {url(secret + "&algorithm=SHA224"), Error::InvalidAlgorithm},
      {url(secret + "&algorithm=%20SHA1"), Error::InvalidAlgorithm},
      // The first failing step decides.
      {"otpauth://hotp/x?algorithm=MD5", Error::InvalidUriHost},
      {url("algorithm=MD5&secret=0"), Error::SecretNotBase32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto totp = Totp::parse(c.text);
    // This must be fatal, because the next line reads the error, which exists only in a failed
    // result.
    ASSERT_FALSE(totp.has_value());
    EXPECT_EQ(totp.error(), c.expected) << error_name(totp.error());
    // generate_totp must pass the parse error on unchanged.
    const auto code = generate_totp(c.text, 0);
    ASSERT_FALSE(code.has_value());
    EXPECT_EQ(code.error(), c.expected);
  }
}

TEST(Totp, AcceptedSchemesAndHosts) {
  struct Case {
    std::string text;
    TotpScheme scheme;
  };
  const std::string q = "?secret=JBFHX9CSUMMI2IFV";
  // Upper-case schemes and hosts, a URL without a path and white space around the text are all
  // accepted.
  const Case cases[] = {
      {"otpauth://totp/x" + q, TotpScheme::Otpauth},
      {"OTPAUTH://TOTP/x" + q, TotpScheme::Otpauth},
      {"otpauth://ToTp/x" + q, TotpScheme::Otpauth},
      {"otpauth://totp" + q, TotpScheme::Otpauth},
      {" \totpauth://totp/x" + q + "\n", TotpScheme::Otpauth},
      {"apple-otpauth://totp/x" + q, TotpScheme::AppleOtpauth},
      {"yjotp://totp/x" + q, TotpScheme::Yjotp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto totp = Totp::parse(c.text);
    ASSERT_TRUE(totp.has_value()) << error_name(totp.error());
    EXPECT_EQ(totp->scheme(), c.scheme);
    // The scheme is recorded but has no influence on the code, so each URL must agree with the
    // bare secret.
    EXPECT_EQ(totp->generate(0), parsed("JBFHX9CSUMMI2IFV").generate(0));
  }
}

TEST(Totp, UrlSettingsAndLabel) {
  // The label has an encoded space after its colon, which must vanish from the account name, while
  // the space inside the issuer stays.
  const Totp totp = parsed(
      "otpauth://totp/ACME%20Co:%20john.doe@example.com?secret=JBFHX9CSUMMI2IFV&digits=8&period=60"
      "&algorithm=sha256&issuer=ACME%2520Co");
  EXPECT_EQ(totp.digits(), 8);
  EXPECT_EQ(totp.period(), 60);
  EXPECT_EQ(totp.algorithm(), Algorithm::Sha256);
  EXPECT_EQ(totp.label_issuer(), "ACME Co");
  EXPECT_EQ(totp.account_name(), "john.doe@example.com");
  // The issuer is decoded once by the query and once more on its own.
  EXPECT_EQ(totp.issuer(), "ACME Co");
  EXPECT_EQ(totp.generate(0).size(), 8u);
}

TEST(Totp, DigitsAndPeriodFallBackToTheirDefaults) {
  struct Case {
    std::string query;
    std::uint16_t digits;
    std::uint16_t period;
  };
  // The limits are 8 digits and 255 seconds, so 9 and 300 fall back, as does 0. Leading zeros are
  // harmless: "0045" is 45. "%2B7" reaches the number reader as "+7", which allows one plus sign.
  // In the last row the first of each repeated key counts.
  const Case cases[] = {
      {"", 6, 30},
      {"&digits=8&period=60", 8, 60},
      {"&digits=1&period=1", 1, 1},
      {"&digits=7&period=255", 7, 255},
      {"&digits=9&period=300", 6, 30},
      {"&digits=0&period=0", 6, 30},
      {"&digits=six&period=thirty", 6, 30},
      {"&digits=&period=", 6, 30},
      {"&digits=008&period=0045", 8, 45},
      {"&digits=%2B7&period=%2B10", 7, 10},
      {"&digits=+7&period=+10", 6, 30},  // the query reads "+" as a space
      {"&digits=%2B&period=%2B", 6, 30},
      {"&digits=-7&period=-10", 6, 30},
      {"&digits=7.0&period=1e1", 6, 30},
      {"&digits=65542&period=65566", 6, 30},  // overflow, not wrap-around
      {"&digits=7&digits=8&period=20&period=40", 7, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Totp totp = parsed(url("secret=JBFHX9CSUMMI2IFV" + c.query));
    EXPECT_EQ(totp.digits(), c.digits);
    EXPECT_EQ(totp.period(), c.period);
    // The length of the code has to follow the setting actually in force, not the text of the
    // query.
    EXPECT_EQ(totp.generate(1234567890).size(), c.digits);
  }
}

TEST(Totp, FirstOfRepeatedKeysIsUsed) {
  const Totp first = parsed(url("secret=" + std::string(kSeed20) + "&secret=JBFHX9CSUMMI2IFV&issuer=A&issuer=B"));
  // The second secret is valid as well, so using it would not raise an error but would show up
  // here as a different code.
  EXPECT_EQ(first.generate(59), parsed(kSeed20).generate(59));
  EXPECT_EQ(first.issuer(), "A");
}

TEST(Totp, Labels) {
  struct Case {
    std::string label;
    std::optional<std::string> issuer;
    std::string account;
  };
  // ":alice" has an issuer that is present but empty, unlike "alice", which has none. The literal
  // for the encoded name is split before its final "b" because a hex escape takes in every hex
  // digit that follows, and "b" is one.
  const Case cases[] = {
      {"ACME:alice", "ACME", "alice"},
      {"ACME:%20%20alice", "ACME", "alice"},
      {"ACME:%09alice", "ACME", "\talice"},  // only spaces are removed
      {"ACME%3Aalice", "ACME", "alice"},
      {"alice", std::nullopt, "alice"},
      {"a:b:c", std::nullopt, "a:b:c"},
      {":alice", "", "alice"},
      {"ACME:", "ACME", ""},
      {"", std::nullopt, ""},
      {"a+b:c+d", "a+b", "c+d"},  // "+" stays in a path
      {"Caf%C3%A9:b%C3%B6b", "Caf\xc3\xa9", "b\xc3\xb6" "b"},
      {"%FF:bob", std::nullopt, ""},  // not UTF-8 once decoded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Totp totp = parsed(url("secret=JBFHX9CSUMMI2IFV", c.label));
    EXPECT_EQ(totp.label_issuer(), c.issuer);
    EXPECT_EQ(totp.account_name(), c.account);
    // Reads the same label through the standalone function, which must agree with the fields of
    // Totp.
    auto parsed_url = tev_url::Url::parse(url("secret=JBFHX9CSUMMI2IFV", c.label));
    ASSERT_TRUE(parsed_url.has_value());
    // The parentheses keep the comma inside the braces from being taken as a separator of macro
    // arguments.
    EXPECT_EQ(extract_issuer_label_and_username_from_url(*parsed_url), (UrlLabel{c.issuer, c.account}));
  }
}

TEST(Totp, Issuer) {
  struct Case {
    std::string query;
    std::optional<std::string> issuer;
  };
  // An empty value gives an empty issuer, a missing key gives none. "100%25" is "100%" after the
  // query is read, and the second decoding must leave that lone "%" alone. "%25C3%25A9" becomes
  // "%C3%A9" and then two bytes that form one UTF-8 character.
  const Case cases[] = {
      {"", std::nullopt},
      {"&issuer=ACME", "ACME"},
      {"&issuer=", ""},
      {"&issuer=ACME+Co", "ACME Co"},
      {"&issuer=ACME%20Co", "ACME Co"},
      {"&issuer=100%25", "100%"},
      {"&issuer=%25FF", std::nullopt},  // decodes to the single byte FF
      {"&issuer=%25C3%25A9", "\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // issuer() returns a reference into the temporary Totp, which lives until the end of this
    // statement, so the comparison has to happen here.
    EXPECT_EQ(parsed(url("secret=JBFHX9CSUMMI2IFV" + c.query)).issuer(), c.issuer);
  }
}

TEST(Totp, ExtractParamFromUrl) {
  // The query holds a repeated name, a name without "=", an empty name and a value containing "=".
  // The first "=" of a pair separates name from value, so "d" has the value "e=f".
  const auto parsed_url = tev_url::Url::parse("otpauth://totp/x?a=1&b=x+y%21&a=2&c&=e&d=e=f");
  ASSERT_TRUE(parsed_url.has_value());
  EXPECT_EQ(extract_param_from_url(*parsed_url, "a"), "1");
  EXPECT_EQ(extract_param_from_url(*parsed_url, "b"), "x y!");
  EXPECT_EQ(extract_param_from_url(*parsed_url, "c"), "");
  EXPECT_EQ(extract_param_from_url(*parsed_url, ""), "e");
  EXPECT_EQ(extract_param_from_url(*parsed_url, "d"), "e=f");
  // Names are compared with their case, so "A" does not find "a".
  EXPECT_EQ(extract_param_from_url(*parsed_url, "A"), std::nullopt);
  EXPECT_EQ(extract_param_from_url(*parsed_url, "z"), std::nullopt);
  // Without a query there are no pairs to search, and the lookup gives nullopt instead of failing.
  const auto no_query = tev_url::Url::parse("otpauth://totp/x");
  ASSERT_TRUE(no_query.has_value());
  EXPECT_EQ(extract_param_from_url(*no_query, "secret"), std::nullopt);
}

TEST(Totp, RemainingSecondsAndExpiring) {
  struct Case {
    std::string_view query;
    std::uint64_t time;
    std::uint64_t remaining;
    bool expiring;
  };
  // The threshold includes 10: at time 50 of a 60-second period 10 seconds remain and the code is
  // expiring, at 49 there are 11 and it is not. With a period of 10 even a fresh code counts as
  // expiring. The last row is the largest 64-bit time, a multiple of 255, so the full 255 seconds
  // remain.
  const Case cases[] = {
      {"", 0, 30, false},
      {"", 30, 30, false},
      {"", 1234567890, 30, false},  // divisible by 30
      {"", 1234567891, 29, false},
      {"", 1234567909, 11, false},
      {"", 1234567910, 10, true},
      {"", 1234567919, 1, true},
      {"&period=60", 50, 10, true},
      {"&period=60", 49, 11, false},
      {"&period=60", 60, 60, false},
      {"&period=10", 7, 3, true},
      {"&period=10", 10, 10, true},
      {"&period=11", 11, 11, false},
      {"&period=255", 18446744073709551615u, 255 - 18446744073709551615u % 255, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + std::string(c.query));
    const std::string text = url("secret=JBFHX9CSUMMI2IFV" + std::string(c.query));
    const auto code = generate_totp(text, c.time);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->period, parsed(text).period());
    EXPECT_EQ(code->remaining, c.remaining);
    EXPECT_EQ(code->expiring, c.expiring);
    // Parsing separately and generating for the same time must give the code that the combined
    // call returned.
    EXPECT_EQ(code->code, parsed(text).generate(c.time));
  }
}

TEST(Totp, CodeAndRemainingComeFromTheSameTime) {
  // The last second of one step and the first of the next give different codes.
  const auto before = generate_totp(kSeed20, 1111111109);
  // 1111111110 is 37037037 times 30, so it is the first second of a new step and the time before
  // it is the last second of the old one.
  const auto after = generate_totp(kSeed20, 1111111110);
  ASSERT_TRUE(before.has_value() && after.has_value());
  // The leading zero belongs to the code; a conversion through a plain integer would lose it.
  EXPECT_EQ(before->code, "081804");
  EXPECT_EQ(before->remaining, 1u);
  EXPECT_EQ(after->code, "050471");
  EXPECT_EQ(after->remaining, 30u);
}

// Clock is a plain function pointer, so ordinary functions can replace the system time. This value
// is one of the vector times above, so its code is known.
std::int64_t fixed_clock() { return 1111111109; }
std::int64_t clock_before_epoch() { return -5; }

TEST(Totp, GenerateWithoutATimeReadsTheClock) {
  const Totp totp = parsed(url("secret=" + std::string(kSeed20) + "&digits=8"));
  EXPECT_EQ(totp.generate(std::nullopt, &fixed_clock), "07081804");
  // A clock before the epoch is clamped to 0 and must give the code of the first step.
  EXPECT_EQ(totp.generate(std::nullopt, &clock_before_epoch), totp.generate(0));
  // A given time wins over the clock.
  EXPECT_EQ(totp.generate(59, &fixed_clock), "94287082");
  // Uses the default system clock, whose code cannot be predicted, so the length alone is checked.
  EXPECT_EQ(totp.generate(std::nullopt).size(), 8u);
}

TEST(Totp, ErrorKindsAndTheirNames) {
  // The position of each name must equal the numeric value of its error kind, because the loop
  // below casts the index to Error.
  const std::string_view names[] = {"InvalidDigits",    "InvalidUriHost", "InvalidPeriod",
                                    "InvalidAlgorithm", "InvalidScheme",  "NoSecret",
                                    "SecretTooShort",   "SecretNotBase32", "TotpParseFailure"};
  // Fails when the count constant and this list differ, before the loop could read past the end of
  // names.
  ASSERT_EQ(std::size(names), static_cast<std::size_t>(kErrorKindCount));
  for (int i = 0; i < kErrorKindCount; ++i) {
    const auto error = static_cast<Error>(i);
    EXPECT_EQ(error_name(error), names[i]);
    EXPECT_EQ(tev_log::to_log_string(error), names[i]);
    std::string debug;
    // The formatter writes into debug, so the string is compared after log_debug has run.
    tev_log::StringFormatter f(debug);
    EXPECT_TRUE(log_debug(f, error).ok());
    EXPECT_EQ(debug, names[i]);
  }
}

}  // namespace
}  // namespace tev_totp
