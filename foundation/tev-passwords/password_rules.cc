/*
 * Reads a rules text in one left-to-right pass and expands character classes into the characters
 * they stand for. parse_password_rules loops over the rules and passes one Cursor by reference to
 * read_classes, read_class and read_number, which each leave it just past what they read. Since
 * that position is the only shared state, a helper must stop at the first character it does not
 * own, and the caller judges what follows. The first failure ends the parse with the cursor's
 * offset, so partly read rules are not returned.
 */
#include "foundation/tev-passwords/password_rules.h"

#include <algorithm>

namespace tev_passwords::password_rules {

namespace {

using Kind = CharacterClass::Kind;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Bytes from 0x80 fail whether char is signed (negative) or unsigned (above 0x7E).
bool is_printable(char c) { return c >= 0x20 && c <= 0x7E; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes must be compared first: this form of std::equal reads as many characters from `b` as
// `a` has.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// A bounds-checked reader over the rules text.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }
  // The end looks like a NUL character here, so read_class tests at_end() first; read_number needs
  // no test, as '\0' is not a digit.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  void advance() {
    if (!at_end()) ++pos_;
  }
  bool consume(char c) {
    if (at_end() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  void skip_space() {
    while (!at_end() && is_space(text_[pos_])) ++pos_;
  }
  // The longest run of letters, digits and "-" at the cursor.
  std::string_view word() {
    // May be empty. The result is a view of the caller's text, so it stays valid while the cursor
    // moves on.
    const std::size_t start = pos_;
    while (!at_end()) {
      const char c = text_[pos_];
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) break;
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The reasons are string literals, so the view in ParseError outlives the parse.
tev::Err<ParseError> fail(const Cursor& cursor, std::string_view reason) {
  return tev::Err(ParseError{cursor.position(), reason});
}

tev::Result<CharacterClass, ParseError> read_class(Cursor& cursor) {
  if (cursor.consume('[')) {
    CharacterClass custom{Kind::Custom, {}};
    bool first = true;
    for (;;) {
      if (cursor.at_end()) return fail(cursor, "unterminated custom character class");
      const char c = cursor.peek();
      // A "]" closes the class only after at least one character, so a custom class is never
      // empty: "[]" lists "]" and then fails as unterminated.
      if (c == ']' && !first) {
        cursor.advance();
        break;
      }
      if (!is_printable(c)) return fail(cursor, "character outside ASCII-printable in a custom class");
      // Repeats are dropped but order stays, and equality compares the strings: "[ab]" and "[ba]"
      // are different classes.
      if (custom.custom.find(c) == std::string::npos) custom.custom.push_back(c);
      cursor.advance();
      first = false;
    }
    return custom;
  }
  // An empty word matches no name below, which is how a dangling comma is refused.
  const std::string_view name = cursor.word();
  if (iequals(name, "upper")) return CharacterClass{Kind::Upper, {}};
  if (iequals(name, "lower")) return CharacterClass{Kind::Lower, {}};
  if (iequals(name, "digit")) return CharacterClass{Kind::Digit, {}};
  if (iequals(name, "special")) return CharacterClass{Kind::Special, {}};
  if (iequals(name, "ascii-printable")) return CharacterClass{Kind::AsciiPrintable, {}};
  if (iequals(name, "unicode")) return CharacterClass{Kind::Unicode, {}};
  return fail(cursor, "unknown character class");
}

tev::Result<std::vector<CharacterClass>, ParseError> read_classes(Cursor& cursor) {
  std::vector<CharacterClass> classes;
  for (;;) {
    cursor.skip_space();
    TEV_ASSIGN_OR_RETURN(CharacterClass one, read_class(cursor));
    if (std::find(classes.begin(), classes.end(), one) == classes.end()) classes.push_back(std::move(one));
    cursor.skip_space();
    // Anything but a comma ends the list without an error here. In "upper lower" the list ends
    // before "lower", and the caller then fails for want of a ';'.
    if (!cursor.consume(',')) return classes;
  }
}

tev::Result<std::uint32_t, ParseError> read_number(Cursor& cursor) {
  cursor.skip_space();
  std::uint64_t value = 0;
  bool any = false;
  while (cursor.peek() >= '0' && cursor.peek() <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(cursor.peek() - '0');
    // Checked at every digit, so `value` is below 2^32 before each multiplication and cannot
    // overflow 64 bits. 4294967296 is refused at its last digit, with the offset on that digit.
    if (value > 0xFFFFFFFFu) return fail(cursor, "number too large");
    cursor.advance();
    any = true;
  }
  if (!any) return fail(cursor, "expected a number");
  return static_cast<std::uint32_t>(value);
}

// An empty slot takes any first value, zero included; later values can only make the limit
// stricter.
void keep(std::optional<std::uint32_t>& slot, std::uint32_t value, bool largest) {
  if (!slot) slot = value;
  else slot = largest ? std::max(*slot, value) : std::min(*slot, value);
}

}  // namespace

std::string CharacterClass::characters() const {
  std::string out;
  auto range = [&](char from, char to) {
    for (int c = from; c <= to; ++c) out.push_back(static_cast<char>(c));
  };
  switch (kind) {
    case Kind::Upper: range('A', 'Z'); break;
    case Kind::Lower: range('a', 'z'); break;
    case Kind::Digit: range('0', '9'); break;
    // The four runs between and around the digits and letters: 16 + 7 + 6 + 4 = 33 characters.
    case Kind::Special:
      range(' ', '/');
      range(':', '@');
      range('[', '`');
      range('{', '~');
      break;
    case Kind::AsciiPrintable:
    case Kind::Unicode: range(' ', '~'); break;
    case Kind::Custom: out = custom; break;
  }
  return out;
}

tev::Result<PasswordRules, ParseError> parse_password_rules(std::string_view text, bool supply_default) {
  PasswordRules rules;
  Cursor cursor(text);
  for (;;) {
    cursor.skip_space();
    if (cursor.at_end()) break;
    if (cursor.consume(';')) continue;  // an empty rule
    const std::string_view name = cursor.word();
    if (name.empty()) return fail(cursor, "expected a rule name");
    cursor.skip_space();
    if (!cursor.consume(':')) return fail(cursor, "expected ':' after the rule name");
    if (iequals(name, "required")) {
      TEV_ASSIGN_OR_RETURN(auto classes, read_classes(cursor));
      // Each "required" rule stays a group of its own: "required: upper, digit" gives one group of
      // two classes, two separate rules give two groups. "allowed" rules merge into one list
      // instead.
      rules.required.push_back(std::move(classes));
    } else if (iequals(name, "allowed")) {
      TEV_ASSIGN_OR_RETURN(auto classes, read_classes(cursor));
      for (auto& one : classes)
        if (std::find(rules.allowed.begin(), rules.allowed.end(), one) == rules.allowed.end())
          rules.allowed.push_back(std::move(one));
    } else if (iequals(name, "minlength")) {
      TEV_ASSIGN_OR_RETURN(const std::uint32_t n, read_number(cursor));
      keep(rules.min_length, n, true);
    } else if (iequals(name, "maxlength")) {
      TEV_ASSIGN_OR_RETURN(const std::uint32_t n, read_number(cursor));
      keep(rules.max_length, n, false);
    } else if (iequals(name, "max-consecutive")) {
      TEV_ASSIGN_OR_RETURN(const std::uint32_t n, read_number(cursor));
      keep(rules.max_consecutive, n, false);
    } else {
      return fail(cursor, "unknown rule name");
    }
    cursor.skip_space();
    if (cursor.at_end()) break;
    if (!cursor.consume(';')) return fail(cursor, "expected ';' between rules");
  }
  // Length limits alone do not stop the default, but a single required group does.
  if (supply_default && rules.allowed.empty() && rules.required.empty())
    rules.allowed.push_back(CharacterClass{Kind::AsciiPrintable, {}});
  return rules;
}

}  // namespace tev_passwords::password_rules
