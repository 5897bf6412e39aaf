// Arbitrary text through the e-mail conversion: an accepted address must be
// in its normalised form, and reading that form again must give it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-email-address/vq_email_validation.h"

namespace {
void check(bool condition) {
  // abort also stops builds in which NDEBUG turns assert off.
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using tev_email_address::UserEmail;
  auto parsed = UserEmail::from_str(text);
  auto owned = UserEmail::try_from(std::string(text));
  // The view and the owned string must get the same verdict; this comes first because error() is
  // only meaningful on both sides once both have failed.
  check(parsed.has_value() == owned.has_value());
  if (!parsed.has_value()) {
    check(parsed.error() == owned.error());
    check(!tev_email_address::display_text(parsed.error()).empty());
    return 0;
  }
  const std::string& address = parsed.value().as_str();
  check(address.size() >= 6 && address.size() <= 255);
  for (char c : address) {
    // Without the cast, a byte such as 0xc3 would be -61 where char is signed and would pass as
    // ASCII.
    check(static_cast<unsigned char>(c) < 0x80);
    check(!(c >= 'A' && c <= 'Z'));
    check(c != ' ' && c != '\t' && c != '\n');
  }
  // The address may differ from the input after normalisation, so the output itself has to pass
  // the validator.
  check(tev_email_address::vq_email_validation::validate_email_address(address).has_value());
  // Normalising twice must change nothing.
  auto again = UserEmail::from_str(address);
  check(again.has_value() && again.value() == parsed.value());
  return 0;
}
