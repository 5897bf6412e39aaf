/*
 * Reads the throttle secret from JSON. read_json takes the seed through
 * deserialize_throttle_secret_seed, which decodes hexadecimal text into bytes and then checks
 * their number, while the uuid is taken as a plain string.
 */
#include "sdk/tev-sdk-throttle-token/throttle_secret.h"

namespace tev_sdk_throttle_token {
namespace {

// Valid digits give 0 to 15, which leaves -1 free to mark other characters.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes into a wiping buffer; none for an odd length or a non-digit.
std::optional<tev::SecretBytes> decode_hex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  tev::SecretBytes out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = hex_value(text[2 * i]);
    const int lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit is the high half: 'A' and '5' give 10 << 4 | 5, which is 0xA5.
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

}  // namespace

tev::Result<tev::SecretBytes, tev_json::Error> deserialize_throttle_secret_seed(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  std::optional<tev::SecretBytes> seed = decode_hex(text);
  // Both checks come after the wipe, so the seed's text is cleared on failure too.
  tev::internal::secure_wipe(text.data(), text.size());
  if (!seed) return tev::Err(d.place(tev_json::Error::custom("error decoding throttle secret seed")));
  // Runs on decoded bytes, so 62 digits (31 bytes) or an empty string fail here, while 63 digits
  // already failed above.
  if (seed->size() != kSeedBytes) {
    return tev::Err(d.place(tev_json::Error::custom("error throttle secret seed length invalid")));
  }
  return std::move(*seed);
}

tev::Result<ThrottleSecret, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ThrottleSecret>) {
  std::optional<tev::SecretBytes> seed;
  std::optional<std::string> uuid;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ThrottleSecret"},
                                tev_json::required_field("seed", seed, deserialize_throttle_secret_seed),
                                tev_json::required_field<std::string>("uuid", uuid)));
  return ThrottleSecret{std::move(*seed), std::move(*uuid)};
}

// Gives the optional read a plain function name that can be passed as a field reader.
tev::Result<std::optional<ThrottleSecret>, tev_json::Error> read_optional_throttle_secret(tev_json::Deserializer& d) {
  return tev_json::read<std::optional<ThrottleSecret>>(d);
}

}  // namespace tev_sdk_throttle_token
