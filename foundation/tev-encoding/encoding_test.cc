/*
 * Checks the encoders and decoders in three ways: against the RFC vectors, against tables of edge
 * cases, and against other implementations on random input. OpenSSL serves as the reference for
 * Base64 and hex, a small bitwise encoder for Base32. Decoder results pass through to_opt, so a
 * failure compares as an empty optional and can stand in the same table as expected bytes. The
 * random tests use fixed seeds, so a failing round comes back on the next run.
 */
#include "foundation/tev-encoding/encoding.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tev_encoding {
namespace {

using OptBytes = std::optional<Bytes>;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
OptBytes ok(std::string_view text) { return bytes_of(text); }
OptBytes ok_bytes(std::initializer_list<std::uint8_t> b) { return Bytes(b); }
// Differs from ok(""), which is a successful decode to no bytes.
const OptBytes kFails = std::nullopt;

OptBytes to_opt(const DecodeResult& r) { return r.has_value() ? OptBytes(r.value()) : std::nullopt; }

// RFC 4648 section 10.
struct RfcVector {
  // The encoded columns hold the padded or upper-case form; the tests derive the unpadded and
  // lower-case forms with unpadded and lower.
  std::string_view plain, base64_padded, base32_padded, hex_upper;
};
constexpr RfcVector kRfcVectors[] = {
    {"", "", "", ""},
    {"f", "Zg==", "MY======", "66"},
    {"fo", "Zm8=", "MZXQ====", "666F"},
    {"foo", "Zm9v", "MZXW6===", "666F6F"},
    {"foob", "Zm9vYg==", "MZXW6YQ=", "666F6F62"},
    {"fooba", "Zm9vYmE=", "MZXW6YTB", "666F6F6261"},
    {"foobar", "Zm9vYmFy", "MZXW6YTBOI======", "666F6F626172"},
};

// Both bounds are included, and max_size must not be below min_size. With 0 and 69 the remainder
// is taken by 70, giving sizes 0 to 69.
Bytes random_bytes(std::mt19937& rng, std::size_t min_size, std::size_t max_size) {
  Bytes b(min_size + rng() % (max_size - min_size + 1));
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

std::string unpadded(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  return std::string(text);
}
std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, hence the cast through unsigned
  // char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TEST(EncodingRfcVectors, EncodersWriteUnpaddedText) {
  for (const auto& v : kRfcVectors) {
    SCOPED_TRACE(std::string(v.plain));
    // The span only points at the text, which is a string literal here and so outlives it.
    const auto b = as_bytes(v.plain);
    EXPECT_EQ(base64(b), unpadded(v.base64_padded));
    EXPECT_EQ(base64url(b), unpadded(v.base64_padded));  // no + or / in these vectors
    EXPECT_EQ(base32(b), unpadded(v.base32_padded));
    EXPECT_EQ(hex(b), lower(v.hex_upper));
  }
}

TEST(EncodingRfcVectors, Base64WritesPaddingWhenAsked) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64(as_bytes(plain), Padding::Equals), encoded) << plain;
    EXPECT_EQ(from_base64(encoded).value(), Bytes(plain.begin(), plain.end())) << plain;
  }
}

TEST(EncodingRfcVectors, DecodersReadPaddedAndUnpaddedText) {
  for (const auto& v : kRfcVectors) {
    SCOPED_TRACE(std::string(v.plain));
    const OptBytes want = bytes_of(v.plain);
    for (std::string text : {std::string(v.base64_padded), unpadded(v.base64_padded)}) {
      EXPECT_EQ(to_opt(from_base64(text)), want) << text;
      EXPECT_EQ(to_opt(from_base64url(text)), want) << text;
    }
    // The lower-case form keeps its padding, so folding and dropping are exercised together.
    for (std::string text : {std::string(v.base32_padded), unpadded(v.base32_padded), lower(v.base32_padded)}) {
      EXPECT_EQ(to_opt(from_base32(text)), want) << text;
    }
    EXPECT_EQ(to_opt(from_hex(v.hex_upper)), want);
    EXPECT_EQ(to_opt(from_hex(lower(v.hex_upper))), want);
  }
}

struct DecodeCase {
  std::string_view text;
  OptBytes want;
};

TEST(EncodingHex, Table) {
  EXPECT_EQ(hex(std::vector<std::uint8_t>{0x0a, 0x0b}), "0a0b");
  // "abc" and the two texts with a space have odd length and fail on that alone. "0g" and "0x0a"
  // have even length, so they reach the digit lookup and fail there.
  const DecodeCase cases[] = {
      {"0a0b", ok_bytes({0x0a, 0x0b})}, {"0A0B", ok_bytes({0x0a, 0x0b})}, {"0A0b", ok_bytes({0x0a, 0x0b})},
      {"ff00", ok_bytes({0xff, 0x00})}, {"", ok("")},
      {"abc", kFails},   // odd length
      {" 0a", kFails},   // leading space
      {"0a ", kFails},   // trailing space
      {"0g", kFails},    // not a digit
      {"0x0a", kFails},  // no prefix
  };
  for (const auto& c : cases) EXPECT_EQ(to_opt(from_hex(c.text)), c.want) << c.text;
}

TEST(EncodingBase32, Table) {
  EXPECT_EQ(base32(as_bytes("foo")), "MZXW6");
  // 16 bytes are 128 bits; 25 characters carry 125 of them and a 26th takes the last 3.
  EXPECT_EQ(base32(std::vector<std::uint8_t>(16, 0xff)).size(), 26u);
  // Lengths count after dropping, so "mz-xw 6" is judged as five characters. In "MZXW7" the last
  // character is 31 where "6" is 30, which sets the one unused bit. "MZXW6YR" ends in 17 where "Q"
  // is 16, which sets the lowest of three unused bits.
  const DecodeCase cases[] = {
      {"MZXW6", ok("foo")},
      {"mzxw6", ok("foo")},
      {"MZXW6===", ok("foo")},
      {"mz-xw 6", ok("foo")},
      {"MZX\nW6", ok("foo")},
      {"M\xc3\xa9ZXW6", ok("foo")},  // a non-ASCII character is dropped whole
      {"=M=Z=X=W=6=", ok("foo")},    // padding anywhere is dropped
      {"0MZ1XW89 6", ok("foo")},     // 0, 1, 8 and 9 are not in the alphabet
      {"!!!", ok("")},
      {"", ok("")},
      {"MZXW7", kFails},  // unused low bit set
      {"M", kFails},      // length 1
      {"MZX", kFails},    // length 3
      {"MZXW6Y", kFails}, // length 6
      {"MZXW6YQ", ok("foob")},
      {"MZXW6YR", kFails},  // unused bits of the 7th character
  };
  for (const auto& c : cases) EXPECT_EQ(to_opt(from_base32(c.text)), c.want) << c.text;
}

TEST(EncodingBase64, Table) {
  EXPECT_EQ(base64(std::vector<std::uint8_t>{0x41}), "QQ");
  // The 16 bits split into 62, 63 and the four bits 1111, padded to 60: "+", "/" and "8". Both
  // characters on which the alphabets differ thus appear in one short text.
  EXPECT_EQ(base64(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8");
  EXPECT_EQ(base64url(std::vector<std::uint8_t>{0xfb, 0xff}), "-_8");
  const OptBytes a = ok_bytes({0x41});
  const OptBytes fbff = ok_bytes({0xfb, 0xff});
  struct Case {
    std::string_view text;
    OptBytes standard, url;
  };
  // The texts with a newline, a space or a non-ASCII character are three bytes long, a valid
  // length, so it is the alphabet lookup that refuses them. "+/9" ends in 61, binary 111101, whose
  // low two bits are the unused ones.
  const Case cases[] = {
      {"QQ", a, a},
      {"QQ=", a, a},
      {"QQ==", a, a},
      {"QQ====", a, a},
      {"QQ==QQ", kFails, kFails},  // "=" not in the trailing run
      {"=QQ", kFails, kFails},
      {"Q", kFails, kFails},        // length 1 mod 4
      {"QQQQQ", kFails, kFails},
      {"QR", kFails, a},            // trailing bits: refused, ignored
      {"QR==", kFails, a},
      {"+/8", fbff, kFails},
      {"-_8", kFails, fbff},
      {"+/9", kFails, kFails},      // trailing bits set; "+" and "/" are not URL-safe
      {"-_9", kFails, fbff},
      {"QQ\n", kFails, kFails},
      {" QQ", kFails, kFails},
      {"Q Q", kFails, kFails},
      {"Q\xc3\xa9", kFails, kFails},
      {"", ok(""), ok("")},
      {"====", ok(""), ok("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_opt(from_base64(c.text)), c.standard) << c.text;
    EXPECT_EQ(to_opt(from_base64url(c.text)), c.url) << c.text;
  }
}

TEST(EncodingLengths, EncodedLengthsForEveryRemainder) {
  for (std::size_t n = 0; n <= 20; ++n) {
    std::vector<std::uint8_t> b(n, 0x5a);
    // Both formulas round up: 4 bytes give 36 / 5 = 7 Base32 characters, and 2 bytes give 10 / 3 =
    // 3 Base64 characters.
    EXPECT_EQ(base32(b).size(), (8 * n + 4) / 5) << n;
    EXPECT_EQ(base64(b).size(), (4 * n + 2) / 3) << n;
    EXPECT_EQ(hex(b).size(), 2 * n) << n;
  }
}

// Differential tests against OpenSSL's block codec (RFC 4648 Base64 with
// padding, no tolerance of its own for bad lengths).
std::string openssl_encode(const Bytes& b) {
  // EVP_EncodeBlock also writes a terminating NUL that its return value does not count, hence the
  // extra byte and the resize to n.
  std::string out(4 * ((b.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}
// Decodes `text` padded with "=" to whole groups; nullopt when OpenSSL refuses.
OptBytes openssl_decode_unpadded(std::string text) {
  if (text.size() % 4 == 1) return std::nullopt;  // no padding can make this whole
  // The length is now 0, 2 or 3 mod 4, so 0, 2 or 1 characters are added.
  const std::size_t pad = (4 - text.size() % 4) % 4;
  text.append(pad, '=');
  Bytes out(text.size() / 4 * 3 + 1);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  // Must come before the subtraction, since a negative n cast to size_t would ask for a huge size.
  // For "QQ", n is 3 and pad is 2, which leaves the one real byte.
  if (n < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n) - pad);  // the block decoder counts padding as zero bytes
  return out;
}
std::string to_url_alphabet(std::string text) {
  // One pass over the original characters; to_standard_alphabet undoes it for text in the standard
  // alphabet.
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text;
}
std::string to_standard_alphabet(std::string text) {
  for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
  return text;
}

TEST(EncodingDifferential, EncodersAgreeWithOpenSslOnRandomBytes) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 2000; ++round) {
    // Sizes up to 69 cover every remainder by 3 and by 5, the byte groups of Base64 and Base32.
    const Bytes b = random_bytes(rng, 0, 69);
    const std::string reference = openssl_encode(b);
    ASSERT_EQ(base64(b), unpadded(reference));
    ASSERT_EQ(base64url(b), to_url_alphabet(unpadded(reference)));
    // Round trips, through OpenSSL's padded form as well.
    ASSERT_EQ(to_opt(from_base64(reference)), b);
    ASSERT_EQ(to_opt(from_base64url(to_url_alphabet(reference))), b);
    // Here OpenSSL reads this encoder's output, the reverse of the two checks above.
    ASSERT_EQ(openssl_decode_unpadded(base64(b)), b);
    ASSERT_EQ(to_opt(from_base32(base32(b))), b);
    ASSERT_EQ(to_opt(from_hex(hex(b))), b);
  }
}

// Random texts over the alphabet: the standard reader accepts exactly what
// OpenSSL decodes and re-encodes to the same text (canonical trailing bits);
// the URL-safe reader accepts everything OpenSSL decodes, with its bytes.
TEST(EncodingDifferential, ReadersAcceptWhatTheyMustOnRandomText) {
  std::mt19937 rng(77);
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int accepted = 0, refused_by_bits = 0;
  for (int round = 0; round < 4000; ++round) {
    // Lengths run from 0 to 22, so some are 1 mod 4, which both sides must refuse.
    std::string text(rng() % 23, 'A');
    for (char& c : text) c = kAlphabet[rng() % 64];
    SCOPED_TRACE(text);
    const OptBytes reference = openssl_decode_unpadded(text);
    const OptBytes standard = to_opt(from_base64(text));
    const OptBytes url = to_opt(from_base64url(to_url_alphabet(text)));
    // Holds for non-canonical text too, as both sides drop the unused bits.
    ASSERT_EQ(url, reference);
    // "QR" decodes to 0x41, which encodes to "QQ", so the texts differ and the standard reader
    // must refuse it. Text in whole groups of four has no unused bits and takes this branch each
    // time.
    if (reference && unpadded(openssl_encode(*reference)) == text) {
      ASSERT_EQ(standard, reference);
      ++accepted;
    } else {
      ASSERT_EQ(standard, std::nullopt);
      // Counts refusals due to the unused bits alone; texts of impossible length have no reference
      // and are left out.
      if (reference) ++refused_by_bits;
    }
  }
  // Both branches were exercised.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused_by_bits, 100);
}

// Each reader refuses a character of the other alphabet wherever it stands,
// while OpenSSL (standard alphabet) reads the translated text.
TEST(EncodingDifferential, ForeignAlphabetCharactersAreRefused) {
  std::mt19937 rng(5);
  for (int round = 0; round < 500; ++round) {
    // At least one byte, because an empty text would make the remainder below divide by zero.
    const Bytes b = random_bytes(rng, 1, 40);
    std::string text = base64(b);
    const std::size_t at = rng() % text.size();
    text[at] = (rng() % 2) ? '-' : '_';
    EXPECT_FALSE(from_base64(text).has_value()) << text;
    std::string url_text = to_url_alphabet(base64(b));
    // The index still fits: both encodings of the same bytes have the same length.
    url_text[at] = (rng() % 2) ? '+' : '/';
    EXPECT_FALSE(from_base64url(url_text).has_value()) << url_text;
    // Once the foreign character is translated the text decodes, so its length was not the cause
    // of the refusal.
    EXPECT_TRUE(openssl_decode_unpadded(to_standard_alphabet(text)).has_value());
  }
}

// An independent bit-at-a-time Base32 reference over random bytes.
std::string base32_reference(const Bytes& b) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string out;
  const std::size_t bits = b.size() * 8;
  for (std::size_t start = 0; start < bits; start += 5) {
    unsigned v = 0;
    for (std::size_t i = start; i < start + 5; ++i) {
      // Bit 0 is the top bit of the first byte, and positions past the end read as zero. 0x66
      // gives 01100 and 11000, which are 12 and 24, or "MY".
      const unsigned bit = i < bits ? (b[i / 8] >> (7 - i % 8)) & 1u : 0u;
      v = (v << 1) | bit;
    }
    out.push_back(kAlphabet[v]);
  }
  return out;
}

TEST(EncodingDifferential, Base32AgreesWithBitwiseReference) {
  std::mt19937 rng(9);
  for (int round = 0; round < 2000; ++round) {
    const Bytes b = random_bytes(rng, 0, 39);
    const std::string reference = base32_reference(b);
    ASSERT_EQ(base32(b), reference);
    // Noise from outside the alphabet is ignored; lower case is read as upper.
    std::string noisy;
    for (char c : reference) {
      noisy.push_back(rng() % 2 ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      // The remainder by 6 picks one of the six listed characters and never the literal's closing
      // NUL. The digits 1 and 8 are there because they are not in the Base32 alphabet.
      if (rng() % 3 == 0) noisy.push_back(" -=\n18"[rng() % 6]);
    }
    ASSERT_EQ(to_opt(from_base32(noisy)), b) << noisy;
  }
}

TEST(EncodingHex, AgreesWithOpenSsl) {
  std::mt19937 rng(11);
  for (int round = 0; round < 500; ++round) {
    const Bytes b = random_bytes(rng, 1, 30);
    // The returned string belongs to the caller. It is copied and released before the assertions,
    // which may leave the test early.
    char* upper = OPENSSL_buf2hexstr(b.data(), static_cast<long>(b.size()));
    std::string with_colons(upper);
    OPENSSL_free(upper);
    std::string plain;
    // OpenSSL puts a colon between bytes, which from_hex would refuse.
    for (char c : with_colons) if (c != ':') plain.push_back(c);
    ASSERT_EQ(hex(b), lower(plain));
    ASSERT_EQ(to_opt(from_hex(plain)), b);
  }
}

TEST(EncodingDecodeError, LogForm) { EXPECT_EQ(tev_log::to_log_string(DecodeError{}), "DecodeError"); }

}  // namespace
}  // namespace tev_encoding
