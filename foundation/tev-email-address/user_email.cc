/*
 * Turns raw text into a UserEmail: from_str trims the ends, validates what is left and then
 * normalises it. try_from and read_json both lead to from_str, so the same rules hold for text
 * from code and from JSON. Normalising uses ICU, with a plain ASCII fallback if that fails.
 */
#include "foundation/tev-email-address/user_email.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "foundation/tev-email-address/vq_email_validation.h"
#include "foundation/tev-icu-setup/icu_setup.h"

namespace tev_email_address {
namespace internal {

std::string_view trim_white_space(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t begin = 0;
  while (begin < length) {
    std::int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    // U8_NEXT gives a negative c for ill-formed UTF-8; stopping there leaves the bad bytes in
    // place for validation to see.
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    begin = next;
  }
  std::int32_t end = length;
  // For text of white space alone, begin already equals length, so this loop is skipped and the
  // result is an empty view.
  while (end > begin) {
    std::int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = prev;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string normalise(std::string_view text) {
  tev_icu_setup::ensure_set_up();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_SUCCESS(status) && nfkd != nullptr) {
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::UnicodeString decomposed = nfkd->normalize(source, status);
    if (U_SUCCESS(status)) {
      // Lower-casing comes after decomposing so that capitals uncovered by NFKD are lowered too:
      // the trade mark sign becomes TM, then tm. The root locale keeps language rules such as the
      // Turkish dotless i out.
      decomposed.toLower(icu::Locale::getRoot());
      std::string out;
      decomposed.toUTF8String(out);
      return out;
    }
  }
  // ICU's data could not be loaded. Validated addresses are ASCII, for which
  // both steps together are exactly this.
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace internal

UserEmail::ParseResult UserEmail::from_str(std::string_view text) {
  const std::string_view trimmed = internal::trim_white_space(text);
  // Must come before normalise: a full-width A would otherwise turn into a plain letter and be
  // accepted.
  TEV_TRY(vq_email_validation::validate_email_address(trimmed));
  return UserEmail(internal::normalise(trimmed));
}

UserEmail::ParseResult UserEmail::try_from(std::string&& text) {
  const std::string owned = std::move(text);
  return from_str(owned);
}

tev::Result<UserEmail, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserEmail>) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto email = UserEmail::try_from(std::move(text));
  if (!email.has_value()) return tev::Err(tev_json::Error::custom(std::string(display_text(email.error()))));
  return std::move(email).value();
}

}  // namespace tev_email_address
