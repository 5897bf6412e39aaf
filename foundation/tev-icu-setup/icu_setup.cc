#include "foundation/tev-icu-setup/icu_setup.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace tev_icu_setup {
namespace {

// A text with letters whose case mappings and compatibility decompositions
// are not one-to-one, so each call below goes past its ASCII shortcuts.
constexpr char16_t kSample[] = u"\u00C5\uFB01\u0130\u03A3\u2460 Stra\u00DFe";

// The root locale (ICU's locale cache) and case mapping under it.
void set_up_case_mapping() {
  const icu::Locale& root = icu::Locale::getRoot();
  icu::UnicodeString lower(kSample);
  lower.toLower(root);
  icu::UnicodeString upper(kSample);
  upper.toUpper(root);
}

// The NFKD normaliser and its data.
void set_up_normalisation() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status) || nfkd == nullptr) return;
  const icu::UnicodeString decomposed = nfkd->normalize(icu::UnicodeString(kSample), status);
  (void)decomposed;
}

// The UTS #46 mapping data, through one conversion with the library's options.
void set_up_idna() {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(kUts46Options, &status);
  if (U_FAILURE(status)) return;
  char out[64];
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  uidna_nameToASCII_UTF8(idna, "b\xC3\xBC" "cher.\xE2\x91\xA0.example", -1, out, sizeof out, &info, &status);
  uidna_close(idna);
}

// The regular expressions' static sets (read by every matcher made), and the
// property sets that word, digit and case-insensitive classes are built from.
void set_up_regular_expressions() {
  UParseError parse_error;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
      icu::UnicodeString(uR"re((?i)^[\w'+.-]+\w@([\da-z-]*\.)+[A-Za-z]{2,20}$)re"), 0, parse_error, status));
  if (U_FAILURE(status) || pattern == nullptr) return;
  const icu::UnicodeString input(u"o'neil+x@mail-1.example");
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  if (U_FAILURE(status) || matcher == nullptr) return;
  matcher->setTimeLimit(50, status);
  (void)matcher->matches(status);
}

// Language tags: the tag reader, canonical names, and the key and type data
// that a Unicode extension ("-u-") is checked against.
void set_up_language_tags() {
  UErrorCode status = U_ZERO_ERROR;
  char name[ULOC_FULLNAME_CAPACITY];
  int32_t parsed_length = 0;
  uloc_forLanguageTag("de-CH-u-ca-gregory-co-phonebk", name, sizeof name, &parsed_length, &status);
  if (U_FAILURE(status)) return;
  const icu::Locale locale(name);
  const std::string tag = locale.toLanguageTag<std::string>(status);
  (void)tag;
}

void build_shared_state() {
  set_up_case_mapping();
  set_up_normalisation();
  set_up_idna();
  set_up_regular_expressions();
  set_up_language_tags();
}

}  // namespace

void ensure_set_up() {
  static const bool built = (build_shared_state(), true);
  (void)built;
}

}  // namespace tev_icu_setup
