// Protocol constants and contact details, in one place for the library and
// the test server.
#ifndef TEV_FOUNDATION_TEV_BASE_SETTINGS_H_
#define TEV_FOUNDATION_TEV_BASE_SETTINGS_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace tev::settings {

// Support contact named in the text of internal errors.
inline constexpr std::string_view kSupportEmail = "support@tevora.com";
inline constexpr std::string_view kSupportCommunityUrl = "https://developer.tevora.com/community";

// Vendor prefix of service-account tokens (three lower-case letters and "_"):
// client-configuration validation and the token reader both require it.
inline constexpr std::string_view kServiceAccountTokenPrefix = "tvs_";

// Label from which both ends of a session derive the request-MAC key: the MAC
// key is HMAC-SHA-256 over these 56 ASCII bytes, keyed with the session key.
// Client and server must use the same text; changing it breaks every session.
inline constexpr std::string_view kRequestMacKeyLabel = "tev-session-v1|request-mac-key|derived-from-session-key.";
static_assert(kRequestMacKeyLabel.size() == 56);

// Vendor prefix of service-account tokens: three lower-case letters and "_".
// Client configuration checks it, the token reader strips it before the
// Base64 text, and the test server puts it in front of the tokens it issues.
inline constexpr std::string_view kServiceAccountTokenPrefix = "tvs_";
static_assert(kServiceAccountTokenPrefix.size() == 4);

// Implicit assertion of every throttling token (PASETO v4.public): signed
// with the token but never sent, so signer and verifier must agree on it.
inline constexpr std::string_view kThrottleTokenImplicitAssertion = "tev-throttle-tok-v1";
static_assert(kThrottleTokenImplicitAssertion.size() == 19);

// Mask of the stored form of an account secret key ("<hex>obfus"): the text's
// bytes XOR these bytes, then hex. This is obfuscation, not protection: the
// mask is public (it ships in every build), it only keeps the key from being
// readable at a glance. Stored texts made with another mask do not unmask.
inline constexpr std::array<std::uint8_t, 149> kSecretKeyMask = {
    0xa4, 0xc0, 0xc6, 0x86, 0x9a, 0xeb, 0x15, 0x0b, 0x1f, 0x93, 0xbd, 0x35,
    0xd8, 0xb2, 0xa6, 0x59, 0x60, 0x7a, 0xe7, 0x44, 0x81, 0x7d, 0xe3, 0x74,
    0xe7, 0x27, 0x0e, 0xf4, 0x27, 0xa9, 0xd1, 0x27, 0xfe, 0x7b, 0x11, 0x8a,
    0xb9, 0x08, 0xa6, 0xfc, 0x47, 0x34, 0x4c, 0x35, 0xe0, 0x91, 0x22, 0x60,
    0x23, 0xb3, 0x65, 0x34, 0x51, 0x81, 0x57, 0xa9, 0x40, 0x70, 0x76, 0x2f,
    0xc4, 0x5b, 0xf1, 0x54, 0xca, 0xee, 0xf3, 0xe2, 0x3d, 0x22, 0x82, 0xf9,
    0xa1, 0xb7, 0x99, 0x5d, 0x3d, 0xd9, 0xf5, 0x9d, 0x8c, 0xe5, 0x8d, 0x11,
    0xef, 0x12, 0x0d, 0x2b, 0x10, 0x46, 0xcb, 0x57, 0x83, 0x31, 0xc5, 0x17,
    0xa7, 0x8e, 0x52, 0xed, 0x19, 0x97, 0x32, 0x3a, 0x7a, 0x47, 0x14, 0x2f,
    0x8f, 0xad, 0x6b, 0xcc, 0x72, 0xad, 0x4e, 0xe9, 0xb3, 0x84, 0x39, 0x70,
    0x1d, 0xa7, 0xb3, 0x71, 0x69, 0xf6, 0xd7, 0xbd, 0xab, 0xc1, 0x24, 0x6c,
    0xa6, 0xd0, 0xc4, 0xf4, 0x37, 0x1c, 0x02, 0x3f, 0x6f, 0x50, 0x51, 0x77,
    0x5a, 0x46, 0x0c, 0xed, 0x63,
};

}  // namespace tev::settings

#endif  // TEV_FOUNDATION_TEV_BASE_SETTINGS_H_
