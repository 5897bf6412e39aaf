/*
 * Tests the fallback rules in-process and real locales in child processes. A thread keeps the
 * locale it first made, so each environment needs a fresh process: the RealLocales tests build
 * locales in a temporary directory and name a ShortDateFormatChild test to run with LC_ALL and
 * similar variables set. Those child tests do the actual checks and are guarded by TEV_CHILD_ONLY.
 * Locales that the machine cannot build are skipped with a message.
 */
#include "foundation/tev-locale-util/short_date_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/tev-log/testing/log_capture.h"
#include "foundation/tev-time/child_test_util.h"
#include "foundation/tev-time/day_month_year.h"

namespace tev_locale_util {
namespace {

namespace df = tev_date_fmt;

// Environment of a child that reads locales from `locpath`.
tev_testing::EnvChanges with_locpath(const std::string& locpath, tev_testing::EnvChanges env) {
  // The C library looks for compiled locales in this directory, so nothing has to be installed
  // system-wide.
  env.emplace_back("LOCPATH", locpath);
  env.emplace_back("LSAN_OPTIONS",
                   "suppressions=" + std::string(TEV_SOURCE_DIR) + "/foundation/tev-locale-util/testdata/lsan.supp");
  return env;
}

// One-digit day and month make padding visible ("5.03.2024" against "05.03.24"), and their
// different values reveal a swapped order.
std::string show_2024_03_05(df::DateFormat parts) {
  return tev_time::MonthDayBuilder(2024).month(3)->day(5)->format(std::move(parts));
}

TEST(ShortDateFormatFrom, ParsedTextOrTheIsoFallback) {
  // Most rows fall back to ISO, among them a lone year and a day given twice, as in "%d/%e".
  // "%H:%M" does not: it is accepted, and only its ":" is shown.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"%m/%d/%Y", "03/05/2024"}, {"%d.%m.%y", "05.03.24"},  {"%e.%m.%Y", "5.03.2024"},
      {std::nullopt, "2024-03-05"}, {"%%", "2024-03-05"},  {"%x", "2024-03-05"},
      {"%D", "2024-03-05"},       {"%c", "2024-03-05"},     {"%d/%m/%", "2024-03-05"},
      {"%d/%m/%E", "2024-03-05"}, {"%Y", "2024-03-05"},     {"%d%d", "2024-03-05"},
      {"%d/%e", "2024-03-05"},    {"%H:%M", ":"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(show_2024_03_05(short_date_format_from(text)), shown) << text.value_or("<none>");
}

TEST(ShortDateFormatLocale, WithoutAHandleTheFormatIsMonthDayYear) {
  const Locale none = Locale::none();
  EXPECT_FALSE(none.has_handle());
  // The dashes with the year last tell this answer apart from both the POSIX locale's 03/05/24 and
  // the ISO order.
  EXPECT_EQ(none.nl_langinfo(), std::optional<std::string>("%m-%d-%Y"));
  EXPECT_EQ(show_2024_03_05(short_date_format_from(none.nl_langinfo())), "03-05-2024");
}

// Locales compiled from the system's sources into a directory of the test's own.
class RealLocales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp writes the unique name into this array, so it cannot be a pointer to a literal. If
    // it fails, dir_ stays empty and the compile helpers return false.
    char pattern[] = "/tmp/tev-locales-XXXXXX";
    if (mkdtemp(pattern) != nullptr) dir_ = pattern;
  }
  static void TearDownTestSuite() {
    // With an error code, a failed removal is ignored instead of throwing out of the tear-down.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Compiles `name` (such as en_US) as <name>.UTF-8; false with a message when the machine cannot.
  static bool compile(const std::string& name) {
    if (dir_.empty()) return false;
    const std::string target = dir_ + "/" + name + ".UTF-8";
    // Tests share the directory, so a locale such as en_GB, used by two of them, is compiled once.
    // LC_TIME is the file that holds the date format.
    if (std::filesystem::exists(target + "/LC_TIME")) return true;
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) {
      std::printf("skipping %s: localedef is not installed\n", name.c_str());
      return false;
    }
    if (!std::filesystem::exists("/usr/share/i18n/locales/" + name)) {
      std::printf("skipping %s: no locale source\n", name.c_str());
      return false;
    }
    const std::string command = "localedef -i " + name + " -f UTF-8 " + target + " >/dev/null 2>&1";
    (void)std::system(command.c_str());  // warnings give a non-zero status; the files decide
    if (!std::filesystem::exists(target + "/LC_TIME")) {
      std::printf("skipping %s: localedef did not produce it\n", name.c_str());
      return false;
    }
    return true;
  }
  // Compiles a locale named `name` that is POSIX but for its date format,
  // `d_fmt` (ASCII); false with a message when the machine cannot.
  static bool compile_with_date_format(const std::string& name, const std::string& d_fmt) {
    if (dir_.empty()) return false;
    std::ifstream posix("/usr/share/i18n/locales/POSIX");
    if (!posix || std::system("command -v localedef >/dev/null 2>&1") != 0) {
      std::printf("skipping %s: no localedef or no POSIX locale source\n", name.c_str());
      return false;
    }
    std::string encoded;
    for (char c : d_fmt) {
      char unit[16];
      // Locale sources can name characters by code point: "%Y" becomes <U0025><U0059>. One byte
      // per unit is right only for ASCII.
      std::snprintf(unit, sizeof unit, "<U%04X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
      encoded += unit;
    }
    const std::string source = dir_ + "/" + name + ".src";
    std::ofstream out(source);
    // Copies the POSIX source line by line, replacing the line that begins with d_fmt; rfind from
    // position 0 matches only at the start, so d_t_fmt is left as it is.
    for (std::string line; std::getline(posix, line);)
      out << (line.rfind("d_fmt", 0) == 0 ? "d_fmt \"" + encoded + "\"" : line) << '\n';
    // Closing flushes the source to disk before localedef reads it.
    out.close();
    const std::string target = dir_ + "/" + name + ".UTF-8";
    const std::string command = "localedef -i " + source + " -f UTF-8 " + target + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
    if (!std::filesystem::exists(target + "/LC_TIME")) {
      std::printf("skipping %s: localedef did not produce it\n", name.c_str());
      return false;
    }
    return true;
  }
  static std::string dir_;
};
// Shared by the whole suite; empty until set-up succeeds.
std::string RealLocales::dir_;

TEST_F(RealLocales, ShortDatesOfRealLocales) {
  // The Japanese literal is split because a hex escape takes in all hex digits that follow:
  // unsplit, "\xB4" and "03" would be read as one escape.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "03/05/2024"},
      {"en_GB", "05/03/24"},
      {"bg_BG", "5.03.2024"},
      {"ja_JP", "2024\xE5\xB9\xB4" "03\xE6\x9C\x88" "05\xE6\x97\xA5"},  // 2024年03月05日
      {"fa_IR", "24/03/05"},   // %Oy/%Om/%Od: the alternative-digit modifier is ignored
      {"th_TH", "05/03/24"},   // %d/%m/%Ey: the era modifier is ignored
  };
  for (const auto& [name, shown] : cases) {
    if (!compile(name)) continue;
    SCOPED_TRACE(name);
    tev_time::testing::expect_child_passes(
        "ShortDateFormatChild.ShowsExpected",
        with_locpath(dir_, {{"LC_ALL", std::string(name) + ".UTF-8"}, {"TEV_EXPECT_SHORT_DATE", shown}}));
  }
}

TEST_F(RealLocales, UnusableDateFormatsOfALocaleGiveIso) {
  // A locale that failed to load would show POSIX's 03/05/24, so an ISO date proves that the
  // locale was loaded and its format refused. xx_DOTS is the counter-check: a usable format made
  // the same way does come through.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"xx_EMPTY", "", "2024-03-05"},
      {"xx_UNKNOWN", "%x", "2024-03-05"},
      {"xx_ONEPART", "%Y", "2024-03-05"},
      {"xx_TWICE", "%d/%e", "2024-03-05"},
      {"xx_TIME", "%H:%M", ":"},
      {"xx_DOTS", "%d.%m.%y", "05.03.24"},
  };
  for (const auto& [name, d_fmt, shown] : cases) {
    if (!compile_with_date_format(name, d_fmt)) continue;
    SCOPED_TRACE(name);
    tev_time::testing::expect_child_passes(
        "ShortDateFormatChild.ShowsExpected",
        with_locpath(dir_, {{"LC_ALL", std::string(name) + ".UTF-8"}, {"TEV_EXPECT_SHORT_DATE", shown}}));
  }
}

TEST_F(RealLocales, ThePosixLocale) {
  // Both names are built into the C library, so no LOCPATH is needed.
  for (const char* name : {"POSIX", "C"}) {
    SCOPED_TRACE(name);
    tev_time::testing::expect_child_passes("ShortDateFormatChild.ShowsExpected",
                                           {{"LC_ALL", name}, {"TEV_EXPECT_SHORT_DATE", "03/05/24"}});
  }
  // LC_TIME alone selects the format when LC_ALL is unset.
  if (compile("en_GB"))
    tev_time::testing::expect_child_passes(
        "ShortDateFormatChild.ShowsExpected",
        with_locpath(dir_, {{"LC_ALL", std::nullopt}, {"LANG", "C"}, {"LC_TIME", "en_GB.UTF-8"},
                            {"TEV_EXPECT_SHORT_DATE", "05/03/24"}}));
}

TEST_F(RealLocales, ALocaleThatIsNotInstalledFallsBackToPosixAndLogsOnce) {
  // Needs no compiled locale, so it runs even without a temporary directory; any path that lacks
  // xx_XX will do.
  tev_time::testing::expect_child_passes(
      "ShortDateFormatChild.MissingLocale",
      with_locpath(dir_.empty() ? std::string("/nonexistent") : dir_, {{"LC_ALL", "xx_XX.UTF-8"}}));
}

TEST_F(RealLocales, EachThreadReadsTheEnvironmentOnce) {
  if (!compile("en_US")) return;
  tev_time::testing::expect_child_passes("ShortDateFormatChild.PerThread",
                                         with_locpath(dir_, {{"LC_ALL", "en_US.UTF-8"}}));
}

TEST(ShortDateFormatChild, ShowsExpected) {
  TEV_CHILD_ONLY();
  const char* expected = std::getenv("TEV_EXPECT_SHORT_DATE");
  ASSERT_NE(expected, nullptr);
  // Must be in place before the first request, because that is when the locale is made and a
  // failure logged.
  tev_log::testing::ScopedLogCapture capture;
  const df::DateFormat parts = get_short_date_format();
  EXPECT_EQ(show_2024_03_05(parts), expected) << df::describe(parts);
  // The locale argument does not choose the format.
  EXPECT_EQ(get_short_date_format(SysLocale::default_locale()), parts);
  EXPECT_EQ(get_short_date_format(SysLocale::parse("de-DE").value()), parts);
  // Under LC_ALL=POSIX the fallback would show the same date; the empty log is what proves that
  // the requested locale was made.
  EXPECT_TRUE(capture.records().empty());
}

TEST(ShortDateFormatChild, MissingLocale) {
  TEV_CHILD_ONLY();
  tev_log::testing::ScopedLogCapture capture;
  EXPECT_EQ(show_2024_03_05(get_short_date_format()), "03/05/24");
  // The second request reuses the thread's locale, so it must add no second record.
  EXPECT_EQ(show_2024_03_05(get_short_date_format()), "03/05/24");
  const auto records = capture.records();
  // A single record also means that the POSIX fallback worked, as its failure would have been
  // logged too.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, tev_log::Level::Error);
  EXPECT_EQ(records[0].message,
            "Unable to retrieve the system locale. errno: NotFound (2: No such file or directory (os error 2))");
  EXPECT_NE(records[0].target.find("short_date_format.cc:"), std::string::npos) << records[0].target;
}

TEST(ShortDateFormatChild, PerThread) {
  TEV_CHILD_ONLY();
  // This first request fixes the thread's locale, so it has to come before setenv.
  EXPECT_EQ(show_2024_03_05(get_short_date_format()), "03/05/2024");
  // A later change of the environment does not reach this thread's locale ...
  ASSERT_EQ(setenv("LC_ALL", "POSIX", 1), 0);
  EXPECT_EQ(show_2024_03_05(get_short_date_format()), "03/05/2024");
  // ... but a new thread reads it when it first asks.
  std::string other;
  // Joined at once, so `other` is complete before it is read below.
  std::thread([&] { other = show_2024_03_05(get_short_date_format()); }).join();
  EXPECT_EQ(other, "03/05/24");
}

}  // namespace
}  // namespace tev_locale_util
