// Reading one-time-password texts (bare Base32 secrets and otpauth URLs):
// never crashes, and whatever is read yields settings in range and codes of
// exactly the configured number of digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-totp/totp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tev_totp;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto totp = Totp::parse(text);
  if (!totp) {
    // Only the kinds that reading produces.
    switch (totp.error()) {
      case Error::InvalidDigits:
      case Error::InvalidPeriod:
      case Error::TotpParseFailure:
        std::abort();
      default:
        return 0;
    }
  }
  if (totp->secret().empty() || totp->digits() < 1 || totp->digits() > kMaxDigits ||
      totp->period() < 1 || totp->period() > kMaxPeriod)
    std::abort();
  if (totp->scheme().has_value() != totp->account_name().has_value()) std::abort();
  const std::uint64_t time = size * 7919u;
  const std::string code = totp->generate(time);
  if (code.size() != totp->digits()) std::abort();
  for (const char c : code)
    if (c < '0' || c > '9') std::abort();
  const auto full = generate_totp(text, time);
  if (!full || full->code != code || full->remaining < 1 || full->remaining > full->period ||
      full->expiring != (full->remaining <= kExpiringWithinSeconds))
    std::abort();
  return 0;
}
