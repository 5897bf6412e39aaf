/*
 * Maps each validation error to its name and its fixed sentence through one table indexed by the
 * enum's value; the two public functions differ in which column they return.
 */
#include "foundation/tev-email-address/user_email_parse_error.h"

namespace tev_email_address {
namespace {

// A row is found by position, so rows and enumerators must be added or moved together. A row left
// out at the end would still compile, with both views empty.
struct VariantTexts {
  std::string_view name;
  std::string_view display;
};

// In declaration order.
constexpr VariantTexts kVariants[kUserEmailParseErrorCount] = {
    {"AddressMissing", "The address was zero-length."},
    {"StringTooShort", "The address was too short."},
    {"StringTooLong", "The address was too long."},
    {"MalformedAtSign", "The address did not have exactly one @ sign."},
    {"MailboxMissing", "The address was missing a mailbox part."},
    {"MailboxContainsInvalidCharacters", "The mailbox part contains invalid characters."},
    {"DomainMissing", "The address was missing a domain part."},
    {"DomainTooShort", "The domain part was too short."},
    {"DomainHasTooFewParts", "The domain part had too few dot-separated parts."},
    {"DomainPartMissing", "The address had a zero-length dot-separated domain part."},
    {"DomainPartContainsInvalidCharacters",
     "The address had a dot-separated domain part containing invalid characters."},
    {"DomainTLDMissing", "The address had a zero-length TLD."},
    {"DomainTLDTooShort", "The domain TLD was too short."},
    {"DomainTLDTooLong", "The domain TLD was too long."},
    {"DomainTLDContainsInvalidCharacters", "The domain TLD contained invalid characters."},
};

const VariantTexts& texts_of(UserEmailParseError error) {
  const auto i = static_cast<std::size_t>(error);
  // A value past the table, such as 15, falls back to row 0 and reads as AddressMissing instead of
  // reading out of bounds.
  return kVariants[i < std::size(kVariants) ? i : 0];
}

}  // namespace

std::string_view display_text(UserEmailParseError error) { return texts_of(error).display; }
std::string_view variant_name(UserEmailParseError error) { return texts_of(error).name; }

}  // namespace tev_email_address
