/*
 * Checks the table of address formats, its parser and the layouts made from it. Lookups in one
 * process share a single parsed table, so the tests do not depend on their order, except the one
 * on concurrent first lookups: it needs a process that has parsed nothing and therefore runs its
 * body in a child. Broken tables come in as literal texts and leave the shared one untouched.
 */
#include "model/tev-field-format/address_formats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/tev-log/panic.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_field_format::address::address_formats {
namespace {

namespace table = address_formats_lookup_table;

// Keeps an absent value (null pointer) apart from a present, empty one (""); building a
// string_view from a null pointer would be undefined.
std::optional<std::string_view> opt(const char* s) {
  return s == nullptr ? std::nullopt : std::optional<std::string_view>(s);
}

TEST(ModelFieldFormats, TableHoldsEveryEntryWithKeysBorrowedFromTheText) {
  const table::Table& t = table::PARSED_ADDRESSED_FORMAT_DATA();
  // The exact counts here pin the stored table: adding or removing an entry means changing them
  // too.
  EXPECT_EQ(t.size(), 242u);
  const std::string_view text = table::table_text();
  for (const auto& [key, entry] : t) {
    EXPECT_GE(key.data(), text.data()) << key;
    EXPECT_LE(key.data() + key.size(), text.data() + text.size()) << key;
    EXPECT_TRUE(entry.format.has_value()) << key;
    // State and ZIP are left out because some entries lack them; they are counted below.
    EXPECT_TRUE(entry.edit_format && entry.city && entry.country && entry.street) << key;
  }
  std::size_t with_state = 0, with_zip = 0;
  for (const auto& [key, entry] : t) {
    with_state += entry.state.has_value();
    with_zip += entry.zip.has_value();
  }
  EXPECT_EQ(with_state, 176u);
  // 242 entries less 238 leaves four without a ZIP label, the four named in the next check.
  EXPECT_EQ(with_zip, 238u);
  for (const char* no_zip : {"af", "eg", "gh", "gi"}) EXPECT_FALSE(t.at(no_zip).zip) << no_zip;
  // Holds whichever tests ran before in this process, as the lookup above has parsed the table by
  // now.
  EXPECT_EQ(table::parse_count(), 1);
}

TEST(ModelFieldFormats, DefaultEntryIsPresentAndTakesUnknownCodes) {
  // The table must hold "Default": every unknown code falls back to it.
  ASSERT_EQ(table::PARSED_ADDRESSED_FORMAT_DATA().count("Default"), 1u);
  const AddressFormat& def = address_format_for_country("Default");
  EXPECT_EQ(def.format, "Street\nCity State ZIP\nCountry");
  // Comparing addresses shows that the fallback returns the very same entry, not one that merely
  // has equal content.
  EXPECT_EQ(&address_format_for_country("US"), &def);
  EXPECT_EQ(&address_format_for_country("zz"), &def);
  EXPECT_EQ(&address_format_for_country(""), &def);
  EXPECT_NE(&address_format_for_country("us"), &def);
}

TEST(ModelFieldFormats, TellingLabelRows) {
  struct Row {
    const char* key;
    const char* city;
    const char* state;
    const char* zip;
    const char* street;
    const char* country;
    const char* edit_format;
  };
  // A null pointer means that the entry has no such key, as with the state of "de".
  const Row rows[] = {
      {"Default", "City/Town/Suburb", "State/Province", "ZIP/Postal Code", "Street", "Country",
       "Street\nCity State\nZIP Country"},
      {"us", "City", "State", "ZIP", "Street", "Country", "Street\nCity State\nZIP Country"},
      {"gb", "City", "County", "Postcode", "Street", "Country", "Street\nCity\nState\nZIP\nCountry"},
      {"de", "City", nullptr, "Postal Code", "Street", "Country", "Street\nZIP City\nCountry"},
      {"jp", "County/City Japan", "Prefecture", "Postal Code", "Further Divisions", "Country",
       "ZIP\nState City\nStreet\nCountry"},
  };
  for (const Row& r : rows) {
    const AddressFormat& f = table::PARSED_ADDRESSED_FORMAT_DATA().at(r.key);
    EXPECT_EQ(f.city, opt(r.city)) << r.key;
    EXPECT_EQ(f.state, opt(r.state)) << r.key;
    EXPECT_EQ(f.zip, opt(r.zip)) << r.key;
    EXPECT_EQ(f.street, opt(r.street)) << r.key;
    EXPECT_EQ(f.country, opt(r.country)) << r.key;
    EXPECT_EQ(f.edit_format, opt(r.edit_format)) << r.key;
  }
}

TEST(ModelFieldFormats, AddressLayouts) {
  struct Case {
    const char* code;
    const char* street;
    const char* city;
    const char* state;
    const char* country;
    const char* zip;
    std::string text;
  };
  // Values follow the parameter order, so country stands before ZIP. "de" has no State word in its
  // layout and drops IL; "US" has no entry and takes "Default". In the "us" rows with gaps,
  // missing and empty values leave no stray blank or separator, and a line break inside a street
  // stays as it is.
  const Case cases[] = {
      {"us", "1 Main St", "Springfield", "IL", "us", "62701", "1 Main St, Springfield IL 62701, us"},
      {"de", "1 Main St", "Springfield", "IL", "de", "62701", "1 Main St, 62701 Springfield, de"},
      {"US", "1 Main St", "Springfield", "IL", "US", "62701", "1 Main St, Springfield IL 62701, US"},
      {"zz", "S", "C", "St", "zz", "Z", "S, C St Z, zz"},
      {"jo", "S", "C", "St", "jo", "Z", "St, S, C Z, jo"},
      {"kz", "S", "C", "St", "kz", "Z", "S, C St, kz, Z"},
      {"cn", "S", "C", "St", "cn", "Z", "cn, St C, S, Z"},
      {"hk", "S", "C", "St", "hk", "Z", "hk, Z C, S"},
      {"mo", "S", "C", "St", "mo", "Z", "mo, Z C, S"},
      {"tw", "S", "C", "St", "tw", "Z", "tw, Z St C, S"},
      {"kr", "S", "C", "St", "kr", "Z", "Z, kr, St C, S"},
      {"jp", "S", "C", "St", "jp", "Z", "Z, St C, S, jp"},
      {"tr", "S", "C", "St", "tr", "Z", "S, Z St, C tr"},
      {"so", "S", "C", "St", "so", "Z", "S, C St Z, so"},
      {"us", nullptr, "Springfield", nullptr, nullptr, nullptr, "Springfield"},
      {"us", "", "Springfield", "", "", "", "Springfield"},
      {"us", "", "", "", "", "", ""},
      {"us", nullptr, nullptr, nullptr, nullptr, nullptr, ""},
      {"us", "Flat 2\n1 Main St", "C", nullptr, "us", nullptr, "Flat 2\n1 Main St, C, us"},
      {"us", "S", "C", nullptr, nullptr, "Z", "S, C Z"},
      {"gb", "S", "C", "St", "gb", "Z", "S, C, St, Z, gb"},
      {"ua", "S", "C", "St", "ua", "Z", "S, C St, Z, ua"},
      {"ai", "S", "C", "St", "ai", "Z", "S, C, Z ai"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(address_value_by_country(opt(c.code), opt(c.street), opt(c.city), opt(c.state), opt(c.country),
                                       opt(c.zip), ", "),
              c.text)
        << c.code;
  }
  // No country code at all lays out with "Default"; the separator is the caller's.
  EXPECT_EQ(address_value_by_country(std::nullopt, "S", "C", "St", "X", "Z", "\n"), "S\nC St Z\nX");
}

TEST(ModelFieldFormats, TableParserRefusesBrokenEntries) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  const Case cases[] = {
      {R"({"a": {"FORMAT": "City", "FORMAT": "ZIP"}})", "duplicate field `FORMAT`"},
      {R"({"a": {"City": 5}})", "invalid type: integer `5`"},
      {R"({"a": {}, "a": {}})", "duplicate address-format key `a`"},
      {R"({"\u0061": {}})", "not stored verbatim"},
      {R"([])", "invalid type"},
      {R"({"a": {})", "EOF"},
  };
  for (const Case& c : cases) {
    // The keys are views of this text. The cases are string literals, so they outlive the result;
    // a temporary string would not.
    auto parsed = table::parse_table(c.text);
    ASSERT_FALSE(parsed) << c.text;
    // Only a part of the message is compared, so the rest of its wording may change freely.
    EXPECT_NE(parsed.error().display().find(c.message_part), std::string::npos)
        << c.text << ": " << parsed.error().display();
  }
  // Skipped keys may hold any value; null kept keys give none.
  auto ok = table::parse_table("{\n\t\"xx\": {\"EDIT_WEIGHTS\": {\"City\": 1}, \"State\": null, \"FORMAT\": \"City\"},\n"
                               "\t\"yy\": {}\n}");
  ASSERT_TRUE(ok) << ok.error().display();
  EXPECT_EQ(ok.value().size(), 2u);
  // The line feed, tabs and blanks around the keys also show that the key position is worked out
  // from the closing quote, whatever precedes it.
  EXPECT_EQ(ok.value().at("xx").format, "City");
  EXPECT_FALSE(ok.value().at("xx").state);
  EXPECT_FALSE(ok.value().at("yy").format);
}

// A stored table that does not parse, or lacks "Default", fails the call
// through the panic path instead of ending the process.
TEST(ModelFieldFormats, BrokenStoredTablePanics) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  // The first text names "Default" but is cut short, so it fails in parsing; the second parses and
  // fails the check for the entry.
  const Case cases[] = {
      {R"({"Default": {})", "EOF"},
      {R"({"us": {"FORMAT": "City"}})", "no \"Default\" entry"},
  };
  for (const Case& c : cases) {
    try {
      table::checked_table(c.text);
      // Reached only when checked_table returns, which is the failure being tested for.
      ADD_FAILURE() << "no panic for " << c.text;
    } catch (const tev_log::Panic& panic) {
      EXPECT_NE(panic.message().find("address-format table: "), std::string::npos) << panic.message();
      EXPECT_NE(panic.message().find(c.message_part), std::string::npos) << panic.message();
    }
  }
  EXPECT_EQ(table::checked_table(R"({"Default": {"FORMAT": "City"}})").at("Default").format, "City");
}

// The table is parsed at most once per process, and other tests here may already have done so; a
// child process gives a true first lookup.
TEST(ModelFieldFormats, SixteenThreadsMakingTheFirstLookupParseOnce) {
  const tev_testing::ChildResult child =
      tev_testing::run_test_in_child("ModelFieldFormatsChild.SixteenFirstLookups", {});
  EXPECT_EQ(child.exit_code, 0) << child.output;
  // The exit code alone proves little: a skipped test, or a filter that matches none, can also end
  // with 0. The output must show that one test ran and passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
}

TEST(ModelFieldFormatsChild, SixteenFirstLookups) {
  if (!tev_testing::in_child()) GTEST_SKIP() << "runs only as a child process";
  // Precondition of the test: with the table already parsed, the threads below would race for
  // nothing.
  ASSERT_EQ(table::parse_count(), 0);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  // Sized before the threads start, so each thread writes its own element without a lock and
  // nothing is reallocated.
  std::vector<std::string> results(16);
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) {
    // i is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] {
      // Threads report here and then spin until go is set, so that their first lookups overlap as
      // closely as possible.
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      results[i] = address_value_by_country(i % 2 ? "de" : "us", "S", "C", "St", "X", "Z", ", ");
    });
  }
  while (ready.load() < 16) std::this_thread::yield();
  go.store(true);
  // Joining comes before the results are read; without it, reading them would race with the
  // writes.
  for (auto& t : threads) t.join();
  EXPECT_EQ(table::parse_count(), 1);
  // Odd threads used "de", whose layout puts ZIP before city and has no state; even ones used
  // "us".
  for (int i = 0; i < 16; ++i) EXPECT_EQ(results[i], i % 2 ? "S, Z C, X" : "S, C St Z, X") << i;
}

}  // namespace
}  // namespace tev_field_format::address::address_formats
