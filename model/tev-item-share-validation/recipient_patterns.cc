#include "model/tev-item-share-validation/recipient_patterns.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-icu-setup/icu_setup.h"
#include "foundation/tev-log/panic.h"
#include "model/tev-item-share-validation/recipient_patterns_internal.h"

namespace tev_item_share_validation {

namespace internal {

// The patterns are fixed texts; one that does not compile is a build fault,
// and the call that meets it fails.
const icu::RegexPattern* compile_pattern(const char16_t* pattern) {
  UParseError parse_error;
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexPattern* compiled = icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, parse_error, status);
  if (U_FAILURE(status) || compiled == nullptr) {
    delete compiled;
    tev_log::forward_panic(tev_log::LoggableString(std::string("recipient pattern does not compile: ") +
                                                   u_errorName(status)));
  }
  return compiled;
}

}  // namespace internal

namespace {

// "\w" and "\d" are ICU's Unicode classes. Matching is done with matches(),
// which must consume the whole text, so "$" never accepts a text that ends in
// a line feed.
constexpr char16_t kEmailPattern[] = uR"re(^[\w'+-]([\w'+.-]*[\w'+-])?@\w([\w.-]*\w)?\.[A-Za-z]{2,20}$)re";
constexpr char16_t kDomainPattern[] = uR"re((?i)^([\da-z]([\da-z-]*[\da-z])?\.)+[\da-z]{2,}$)re";

// Matcher steps allowed for one match (ICU counts them in units of roughly a
// millisecond); a text that needs more is refused.
constexpr std::int32_t kMatchTimeLimit = 50;

struct Patterns {
  const icu::RegexPattern* email;
  const icu::RegexPattern* domain;
};

// Both compiled together on first use, after ICU's shared state is built:
// the function-local static is initialised by one thread while other first
// callers wait (a panic leaves it unset), so every thread that uses either
// pattern is ordered after that one thread's work in ICU. Never freed: they
// live as long as the process.
const Patterns& patterns() {
  static const Patterns compiled = [] {
    tev_icu_setup::ensure_set_up();
    return Patterns{internal::compile_pattern(kEmailPattern), internal::compile_pattern(kDomainPattern)};
  }();
  return compiled;
}

// Whether `pattern` matches the whole of `text`. A matcher failure (out of
// memory, the time limit reached) is no match.
bool matches_whole(const icu::RegexPattern& pattern, std::string_view text) {
  const icu::UnicodeString input =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
  if (U_FAILURE(status) || matcher == nullptr) return false;
  matcher->setTimeLimit(kMatchTimeLimit, status);
  if (U_FAILURE(status)) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

}  // namespace

bool is_valid_domain(std::string_view text) {
  if (text.size() > kMaxDomainBytes) return false;
  return matches_whole(*patterns().domain, text);
}

bool is_valid_email(std::string_view text) {
  if (text.size() < 6 || text.size() >= 256) return false;
  const std::string_view trimmed = tev_email_address::internal::trim_white_space(text);
  const std::size_t at = trimmed.find('@');
  if (at == std::string_view::npos || trimmed.find('@', at + 1) != std::string_view::npos) return false;
  return matches_whole(*patterns().email, text) && is_valid_domain(trimmed.substr(at + 1));
}

}  // namespace tev_item_share_validation
