// Small byte encodings of the test server: hex, Base32 and Base64 (standard
// and URL-safe). The server keeps its own so that nothing it checks goes
// through the library's code.
#ifndef TEV_TESTING_TEST_SERVER_CODEC_H_
#define TEV_TESTING_TEST_SERVER_CODEC_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev_test_server {

using Bytes = std::vector<std::uint8_t>;

Bytes to_bytes(std::string_view text);
std::string to_text(const Bytes& bytes);

// Lower-case hex.
std::string hex_encode(const Bytes& bytes);
// Upper- or lower-case digits, an even number of them.
std::optional<Bytes> hex_decode(std::string_view text);

// RFC 4648 Base32 without padding, upper-case.
std::string base32_encode(const Bytes& bytes);

// Standard (RFC 4648 section 4) Base64, padded or not.
std::string base64_encode(const Bytes& bytes, bool pad);
// URL-safe Base64 (section 5), never padded.
std::string base64url_encode(const Bytes& bytes);
// Strict URL-safe Base64 without padding: no "=", no other characters, zero
// unused bits.
std::optional<Bytes> base64url_decode(std::string_view text);
// Strict standard Base64, padding optional.
std::optional<Bytes> base64_decode(std::string_view text);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_CODEC_H_
