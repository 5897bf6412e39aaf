/*
 * Checks SysLocale::parse against its canonical output, the default locale and texts it must
 * refuse.
 */
#include "foundation/tev-locale-util/sys_locale.h"

#include <gtest/gtest.h>

namespace tev_locale_util {
namespace {

TEST(SysLocale, DefaultIsEnUs) {
  EXPECT_EQ(SysLocale::default_locale().to_string(), "en-US");
  EXPECT_EQ(tev_log::to_log_string(SysLocale::default_locale()), "en-US");
  EXPECT_EQ(SysLocale::parse("en-US").value(), SysLocale::default_locale());
}

TEST(SysLocale, ReadsTagsIntoTheirCanonicalForm) {
  // Covers letter case, the underscore separator, a script subtag and a Unicode extension
  // ("-u-co-phonebk"), which must survive the round trip.
  const std::pair<const char*, const char*> cases[] = {
      {"EN-us", "en-US"},           {"en_GB", "en-GB"},           {"zh-hant-tw", "zh-Hant-TW"},
      {"sr-Latn-RS", "sr-Latn-RS"}, {"de-DE-u-co-phonebk", "de-DE-u-co-phonebk"},
      {"ja", "ja"},                 {"fa-IR", "fa-IR"},
  };
  for (const auto& [in, out] : cases) {
    auto parsed = SysLocale::parse(in);
    ASSERT_TRUE(parsed.has_value()) << in;
    EXPECT_EQ(parsed.value().to_string(), out) << in;
  }
}

TEST(SysLocale, RefusesTextsThatAreNoTag) {
  // The texts fail in different ways: empty, a trailing or leading separator, a space, a language
  // subtag over 8 letters, and a lone letter.
  for (const char* text : {"", "en-", "-US", "en US", "toolonglanguage", "en-US-", "e"}) {
    EXPECT_FALSE(SysLocale::parse(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tev_locale_util
