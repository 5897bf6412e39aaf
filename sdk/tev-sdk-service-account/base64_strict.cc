/*
 * Decodes unpadded Base64 by shifting six bits per character into an accumulator and taking a byte
 * off the top as soon as eight are held. The first failure ends the decoding and carries a reason
 * and position.
 */
#include "sdk/tev-sdk-service-account/base64_strict.h"

#include <string>

namespace tev_sdk_service_account {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const Base64Error& e) {
  // Indexed by the numeric value of Reason, so the order here must follow the enum.
  static constexpr std::string_view kNames[] = {"InvalidCharacter", "InvalidLength", "NonZeroTrailingBits"};
  std::string text(kNames[static_cast<std::size_t>(e.reason)]);
  text += " at ";
  text += std::to_string(e.position);
  return f.write_str(text);
}

tev::Result<tev::SecretBytes, Base64Error> decode_strict_base64(std::string_view text) {
  using Reason = Base64Error::Reason;
  // A lone last character holds six bits, too few for a byte. This check runs first, so a bad
  // character in such a text goes unreported.
  if (text.size() % 4 == 1) return tev::Err(Base64Error{Reason::InvalidLength, text.size()});
  tev::SecretBytes out;
  // The extra 2 covers a short final group, so the secret bytes need not move to a larger buffer
  // midway.
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = sextet(text[i]);
    if (v < 0) return tev::Err(Base64Error{Reason::InvalidCharacter, i});
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      // Keeps just the bits not yet written. "YR" gives 24 and 17, so 1553; the byte is 1553 >> 4
      // = 97 and the remainder 1 is then refused.
      acc &= (1u << bits) - 1;
    }
  }
  // What is left are the unused low bits of the last character.
  if (acc != 0) return tev::Err(Base64Error{Reason::NonZeroTrailingBits, text.size() - 1});
  return out;
}

}  // namespace tev_sdk_service_account
