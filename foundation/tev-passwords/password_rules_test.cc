/*
 * Checks the parser through its public function: merged and repeated rules, the default class,
 * bracket edge cases and refused texts, then the expansion of classes into characters. The helpers
 * `of` and `custom` build expected classes, which are compared with the defaulted equality, so
 * kind, listed characters and order must all match.
 */
#include "foundation/tev-passwords/password_rules.h"

#include <gtest/gtest.h>

namespace tev_passwords::password_rules {
namespace {

using Kind = CharacterClass::Kind;

CharacterClass of(Kind kind) { return CharacterClass{kind, {}}; }
CharacterClass custom(std::string chars) { return CharacterClass{Kind::Custom, std::move(chars)}; }

TEST(PasswordRulesTest, ReadsRules) {
  // One text covers mixed-case names, stray spaces, repeated limits and the empty rule made by the
  // closing ";;". 12 and 24 survive as the larger minimum and the smaller maximum.
  const auto rules = parse_password_rules(
      " Required: upper ; required: digit, [-_]; allowed: lower, [abc]; "
      "minlength: 8; minlength: 12; maxlength: 30; MAXLENGTH:24; max-consecutive: 3;;",
      true);
  ASSERT_TRUE(rules.has_value());
  ASSERT_EQ(rules->required.size(), 2u);
  EXPECT_EQ(rules->required[0], std::vector<CharacterClass>{of(Kind::Upper)});
  EXPECT_EQ(rules->required[1], (std::vector<CharacterClass>{of(Kind::Digit), custom("-_")}));
  EXPECT_EQ(rules->allowed, (std::vector<CharacterClass>{of(Kind::Lower), custom("abc")}));
  EXPECT_EQ(rules->min_length, 12u);
  EXPECT_EQ(rules->max_length, 24u);
  EXPECT_EQ(rules->max_consecutive, 3u);
}

TEST(PasswordRulesTest, DefaultAllowsAsciiPrintable) {
  for (const std::string_view text : {"", "  ", ";", "minlength: 25", "maxlength: 12; max-consecutive: 2"}) {
    const auto rules = parse_password_rules(text, true);
    ASSERT_TRUE(rules.has_value()) << text;
    EXPECT_EQ(rules->allowed, std::vector<CharacterClass>{of(Kind::AsciiPrintable)}) << text;
    // Without the default, the same texts must still parse and leave `allowed` empty.
    EXPECT_TRUE(parse_password_rules(text, false)->allowed.empty());
  }
  EXPECT_TRUE(parse_password_rules("required: digit", true)->allowed.empty());
}

TEST(PasswordRulesTest, CustomClasses) {
  // The first "]" is listed and the second closes the class.
  EXPECT_EQ(parse_password_rules("allowed: []a]", false)->allowed, std::vector<CharacterClass>{custom("]a")});
  // A space inside brackets is a listed character, not skipped, and the second "a" is dropped.
  EXPECT_EQ(parse_password_rules("allowed: [ aa-]", false)->allowed, std::vector<CharacterClass>{custom(" a-")});
}

TEST(PasswordRulesTest, RefusedTexts) {
  // Each text must fail even with the default enabled. "-1" fails because no digit is read before
  // the "-"; "5 6" reads 5 and then finds no ';'.
  const std::string_view cases[] = {
      "required",                 // no colon
      "required:",                // no class
      "required: lowercase",      // unknown class
      "required: upper,",         // dangling comma
      "allowed: [abc",            // unterminated custom class
      "allowed: [\xc3\xa9]",      // outside ASCII-printable
      "minlength: ",              // no number
      "minlength: -1",
      "minlength: 4294967296",    // beyond 32 bits
      "minlength: 5 6",           // two values
      "colour: blue",             // unknown rule
      ": upper",
      "required: upper lower",
  };
  for (const std::string_view text : cases) EXPECT_FALSE(parse_password_rules(text, true).has_value()) << text;
}

TEST(PasswordRulesTest, ClassCharacters) {
  EXPECT_EQ(of(Kind::Upper).characters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(of(Kind::Digit).characters(), "0123456789");
  EXPECT_EQ(of(Kind::Special).characters(), " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
  EXPECT_EQ(of(Kind::AsciiPrintable).characters().size(), 95u);
  // The two kinds expand alike but remain unequal as classes.
  EXPECT_EQ(of(Kind::Unicode).characters(), of(Kind::AsciiPrintable).characters());
}

}  // namespace
}  // namespace tev_passwords::password_rules
