/*
 * Turns JSON text, or a Value already in memory, into typed values that the caller pulls one step
 * at a time. The text side keeps a byte index, a depth allowance and a first-element flag per open
 * container; a read takes the colon still due after a key, then whitespace, then the value. Whole
 * values go through one recursive parser whose sink decides what is kept, while a plain skip uses
 * a loop with its own stack. The Value side walks frames over a tree it does not own. On both
 * sides a container is entered, asked for its next element or key, read or skipped, and then left.
 */
#include "foundation/tev-json/json_reader.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-json/json_document.h"

namespace tev_json {

namespace {

using tev::Err;

// Takes an int so that the -1 which peek() and parse_whitespace() return at the end of the text
// can be passed straight in.
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// a * 10 + b would exceed max.
template <class T>
inline bool overflows(T a, T b, T max) {
  // Compares by division because a * 10 + b could itself overflow. With max 2147483647 and a
  // 214748364, b 8 overflows since 8 > 7, while b 7 still fits.
  return a >= max / 10 && (a > max / 10 || b > max % 10);
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends cp as UTF-8 in one to four bytes: 0xE9 gives C3 A9 and 0x1F600 gives F0 9F 98 80.
// Surrogates are not refused here; parse_unicode_escape sorts them out before it calls.
void push_code_point(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Containers open at once in most texts: room for them is made up front.
constexpr std::size_t kTypicalDepth = 8;

// Per open container of a text, whether no element or member came yet. The
// nesting limit bounds how many are open, so they fit in place.
class OpenContainers {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  unsigned char& back() { return flags_[count_ - 1]; }
  void push_back(unsigned char flag) {
    // A push beyond the array is dropped rather than written out of bounds; the nesting limit is
    // what keeps count_ below that point.
    if (count_ < flags_.size()) flags_[count_++] = flag;
  }
  void pop_back() { --count_; }
  // Serves rewind(). Shrinking forgets containers opened since the mark; growing brings back ones
  // closed since then with flag 0, and the caller sets the top flag afterwards.
  void resize(std::size_t n) {
    for (std::size_t i = count_; i < n && i < flags_.size(); ++i) flags_[i] = 0;
    count_ = n < flags_.size() ? n : flags_.size();
  }

 private:
  std::array<unsigned char, kMaxNestingDepth + 1> flags_{};
  std::size_t count_ = 0;
};

// Long strings of the text that a skip has already passed over whole, by
// where their contents begin (after the opening quote) and where they end
// (after the closing one). A reading that comes back over the same bytes (a
// content read again once its tag is known) passes over them without
// scanning them again: the bytes are the same, so is the outcome. A string
// checked strictly (in a tentative reading) serves every skip; one checked
// plainly serves only plain skips, which let lone surrogates pass.
class CheckedStrings {
 public:
  // Shorter strings are scanned again: remembering them would cost more.
  static constexpr std::size_t kMinLength = 4096;

  bool empty() const { return count_ == 0; }

  // Where the string beginning at `begin` ends, or 0 when it is not known to
  // pass a skip of this strictness.
  std::size_t end_of(std::size_t begin, bool strict) const {
    for (std::size_t i = 0; i < count_; ++i) {
      const Entry& e = entries_[i];
      // An entry checked only plainly gives 0 to a strict skip, which then scans the string in
      // full and upgrades the entry through remember(). 0 cannot be a real end, since kept strings
      // are at least kMinLength long.
      if (e.begin == begin) return (e.strict || !strict) ? e.end : 0;
    }
    return 0;
  }

  // Keeps a string that passed a skip; when all places are taken, it takes
  // the place of the shortest string kept, if it is longer.
  void remember(std::size_t begin, std::size_t end, bool strict) {
    if (end - begin < kMinLength) return;
    Entry* shortest = nullptr;
    for (std::size_t i = 0; i < count_; ++i) {
      Entry& e = entries_[i];
      if (e.begin == begin) {
        // The same beginning means the same string, so only the strictness can change, and a later
        // plain skip does not lower it.
        e.strict = e.strict || strict;
        return;
      }
      // Set on the first pass, so it is not null when the array is full and the comparison below
      // reads through it.
      if (shortest == nullptr || e.end - e.begin < shortest->end - shortest->begin) shortest = &e;
    }
    if (count_ < entries_.size()) {
      entries_[count_++] = Entry{begin, end, strict};
    } else if (end - begin > shortest->end - shortest->begin) {
      *shortest = Entry{begin, end, strict};
    }
  }

 private:
  struct Entry {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool strict = false;
  };
  std::array<Entry, 4> entries_{};
  std::size_t count_ = 0;
};

}  // namespace

// Where whole values are read to: the reader's own Value (every member kept)
// and documents (a repeated key keeps its first place and takes the last value).
struct ValueSink {
  using Node = Value;
  // Makes parse_any build strings and call string(), member() and end_object(). A sink with false
  // here need not have them.
  static constexpr bool kKeepsText = true;
  static void null(Node& n) { n = Value(); }
  static void boolean(Node& n, bool b) { n = Value(b); }
  static void number(Node& n, const Number& v) { n = Value(v); }
  static void string(Node& n, std::string&& s) { n = Value(std::move(s)); }
  static void begin_array(Node& n) { n = Value::array(); }
  static Node& push_element(Node& n) { return n.as_array().emplace_back(); }
  struct Staging {};
  static void begin_object(Node& n) { n = Value::object(); }
  static void end_object(Node&, Staging&) {}
  // Appends without looking for an equal key, so {"a":1,"a":2} gives two members. The returned
  // reference holds until the next member is added, which is long enough because parse_any fills
  // it before it reads another key.
  static Node& member(Node& n, Staging&, std::string&& key) {
    auto& members = n.as_object();
    // Room for a few members at once: most objects have several.
    if (members.empty()) members.reserve(4);
    members.push_back(Member{std::move(key), Value()});
    return members.back().value;
  }
};

struct DocumentSink {
  using Node = nlohmann::ordered_json;
  static constexpr bool kKeepsText = true;
  using Object = Node::object_t;
  static void null(Node& n) { n = nullptr; }
  static void boolean(Node& n, bool b) { n = b; }
  static void number(Node& n, const Number& v) {
    switch (v.kind()) {
      case Number::Kind::Unsigned: n = v.u64(); break;
      case Number::Kind::Signed: n = v.i64(); break;
      case Number::Kind::Float: n = v.f64(); break;
    }
  }
  static void string(Node& n, std::string&& s) { n = std::move(s); }
  static void begin_array(Node& n) { n = Node::array(); }
  static Node& push_element(Node& n) { return n.get_ref<Node::array_t&>().emplace_back(); }
  // An object's members are gathered here and moved into it once complete:
  // the object's own vector copies its members when it grows (their keys are
  // const), which would leave copies of the texts in freed memory. Whatever is
  // still held when a reading fails is wiped.
  struct Staging {
    std::vector<std::pair<std::string, Node>> members;
    ~Staging() {
      for (auto& m : members) wipe_texts(m.second);
    }
  };
  static void begin_object(Node& n) { n = Node::object(); }
  // A repeated key gets its old slot back, emptied: {"a":1,"b":2,"a":3} ends as a = 3, b = 2. The
  // old value is wiped before it is overwritten, since nothing can reach its texts afterwards.
  static Node& member(Node&, Staging& staging, std::string&& key) {
    for (auto& kv : staging.members) {
      if (kv.first == key) {
        wipe_texts(kv.second);
        kv.second = nullptr;
        return kv.second;
      }
    }
    if (staging.members.empty()) staging.members.reserve(8);
    return staging.members.emplace_back(std::move(key), nullptr).second;
  }
  static void end_object(Node& n, Staging& staging) {
    // Works on the vector beneath the ordered map and so bypasses its key lookup, which is sound
    // because member() has kept the keys distinct. Reserving the full count first means that no
    // append makes the vector grow and copy.
    auto& members = static_cast<Object::Container&>(n.get_ref<Object&>());
    members.reserve(staging.members.size());
    for (auto& [key, value] : staging.members) members.emplace_back(std::move(key), std::move(value));
    // Drops the moved-from members, so that the destructor of Staging has nothing left to wipe.
    staging.members.clear();
  }
};

// Nothing is kept: the value is only checked, exactly as the sinks above
// would check it (strings are not copied).
struct CheckSink {
  // Holds nothing, so parse_any can pass the same node down through all levels.
  struct Node {};
  struct Staging {};
  static constexpr bool kKeepsText = false;
  static void null(Node&) {}
  static void boolean(Node&, bool) {}
  static void number(Node&, const Number&) {}
  static void begin_array(Node&) {}
  static Node& push_element(Node& n) { return n; }
  static void begin_object(Node&) {}
};

// ---------------------------------------------------------------------------
// The text reader. Each operation follows one fixed order of looking at and
// consuming bytes; the position of a failure is either that of the last byte
// consumed ("error") or that of the byte looked at ("peek error").

struct TextDeserializer::Impl {
  // Borrowed from the caller and not copied, so the text must outlive the reader.
  const unsigned char* data;
  std::size_t len;
  // The number of bytes consumed, which is also the offset of the next byte; it equals len at the
  // end of the text.
  std::size_t index = 0;
  // Starts one above the limit because enter() fails on reaching 0: kMaxNestingDepth containers
  // may be open at once, and the next one is refused.
  int remaining_depth = kMaxNestingDepth + 1;
  // Set by next_key() once a key is read. The next read takes the colon before its value and
  // clears this.
  bool pending_colon = false;
  // While set, skipped values are held to the same checks as values that are read; see
  // TentativeScope and skip().
  bool tentative = false;
  OpenContainers first;
  CheckedStrings checked_strings;

  explicit Impl(std::string_view text)
      : data(reinterpret_cast<const unsigned char*>(text.data())), len(text.size()) {}

  Position position_of(std::size_t i) const {
    std::size_t start_of_line = 0;
    std::size_t lines = 1;
    for (std::size_t k = 0; k < i; ++k) {
      if (data[k] == '\n') {
        ++lines;
        start_of_line = k + 1;
      }
    }
    return Position{lines, i - start_of_line};
  }
  Position position() const { return position_of(index); }
  // Counts the next byte as if it were consumed, but does not go beyond the text: at the end it
  // equals position().
  Position peek_position() const { return position_of(index + 1 < len ? index + 1 : len); }
  Error error(ErrorCode code) const { return Error::syntax(code, position()); }
  Error peek_error(ErrorCode code) const { return Error::syntax(code, peek_position()); }

  int peek() const { return index < len ? data[index] : -1; }
  // Stops at the first byte that is not whitespace and returns it unconsumed, or -1 at the end.
  // Callers step over it with ++index once they accept it.
  int parse_whitespace() {
    while (index < len) {
      const unsigned char c = data[index];
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        ++index;
      } else {
        return c;
      }
    }
    return -1;
  }

  tev::Result<void, Error> parse_object_colon() {
    const int c = parse_whitespace();
    if (c == ':') {
      ++index;
      return {};
    }
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingObject));
    return Err(peek_error(ErrorCode::ExpectedColon));
  }

  // A value follows a key: the colon first.
  tev::Result<void, Error> value_prefix() {
    if (!pending_colon) return {};
    // Cleared before the colon is parsed, so that a peek() followed by a read asks for it only
    // once.
    pending_colon = false;
    return parse_object_colon();
  }

  // Matches the rest of a word whose first letter is already consumed. "nul" fails as end of text
  // and "nulx" as a wrong word, placed at the x. What follows the word is not looked at, so
  // "nullx" passes here and the x is met by the next step.
  tev::Result<void, Error> parse_ident(const char* rest) {
    for (const char* p = rest; *p != '\0'; ++p) {
      if (index >= len) return Err(error(ErrorCode::EofWhileParsingValue));
      const unsigned char c = data[index++];
      if (c != static_cast<unsigned char>(*p)) return Err(error(ErrorCode::ExpectedSomeIdent));
    }
    return {};
  }

  // ---- numbers

  // Converts the number text [start, index) to a double; "number out of range"
  // when it overflows.
  tev::Result<double, Error> finish_float(std::size_t start, bool positive) {
    const char* b = reinterpret_cast<const char*>(data + start);
    const char* e = reinterpret_cast<const char*>(data + index);
    double d = 0;
    auto [ptr, ec] = std::from_chars(b, e, d);
    (void)ptr;
    if (ec == std::errc()) return d;
    if (ec != std::errc::result_out_of_range) return Err(error(ErrorCode::InvalidNumber));
    // from_chars gives the same code for too large and too small and leaves d unchanged, so the
    // text has to decide: 1e400 is an error, while -1e-400 becomes -0.0.
    if (decimal_magnitude_positive(b, e)) return Err(error(ErrorCode::NumberOutOfRange));
    return positive ? 0.0 : -0.0;
  }

  // Whether a number that does not fit a double is too large (not too small).
  static bool decimal_magnitude_positive(const char* b, const char* e) {
    const char* p = b;
    if (p < e && *p == '-') ++p;
    // The power of ten of the first non-zero digit: 123e4 gives 2 + 4 = 6, and 0.001e-400 gives -3
    // - 400 = -403. Its sign is enough, because the caller already knows that the number fits no
    // double.
    long long mag = 0;
    bool found = false;
    long long int_digits = 0;
    for (; p < e && is_digit(*p); ++p) {
      if (found || *p != '0') {
        found = true;
        ++int_digits;
      }
    }
    if (found) mag = int_digits - 1;
    if (p < e && *p == '.') {
      ++p;
      long long k = 0;
      for (; p < e && is_digit(*p); ++p) {
        ++k;
        if (!found && *p != '0') {
          found = true;
          mag = -k;
        }
      }
    }
    if (p < e && (*p == 'e' || *p == 'E')) {
      ++p;
      bool neg = false;
      if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
      long long exp = 0;
      for (; p < e && is_digit(*p); ++p) {
        // Further digits are dropped once exp has reached 10^12, so it cannot overflow however
        // many digits follow.
        if (exp < 1000000000000LL) exp = exp * 10 + (*p - '0');
      }
      mag += neg ? -exp : exp;
    }
    return mag > 0;
  }

  // Reads the exponent for its form and size only; the value comes from finish_float, which
  // converts the whole text from start again. zero_significand matters only when the exponent does
  // not fit 32 bits.
  tev::Result<Number, Error> parse_exponent(std::size_t start, bool positive, bool zero_significand) {
    ++index;  // 'e' or 'E'
    bool positive_exp = true;
    if (index < len && data[index] == '+') {
      ++index;
    } else if (index < len && data[index] == '-') {
      ++index;
      positive_exp = false;
    }
    if (index >= len) return Err(error(ErrorCode::EofWhileParsingValue));
    const unsigned char first_digit = data[index++];
    if (!is_digit(first_digit)) return Err(error(ErrorCode::InvalidNumber));
    std::int32_t exp = first_digit - '0';
    while (index < len && is_digit(data[index])) {
      const std::int32_t digit = data[index] - '0';
      ++index;
      if (overflows<std::int32_t>(exp, digit, std::numeric_limits<std::int32_t>::max())) {
        // Such an exponent does not reach finish_float: 1e2147483648 is out of range, while
        // 0e2147483648 and 1e-2147483648 become a zero with the sign of the number, once the
        // remaining digits are consumed.
        if (!zero_significand && positive_exp) return Err(error(ErrorCode::NumberOutOfRange));
        while (index < len && is_digit(data[index])) ++index;
        return Number::from_double(positive ? 0.0 : -0.0);
      }
      exp = exp * 10 + digit;
    }
    TEV_ASSIGN_OR_RETURN(double d, finish_float(start, positive));
    return Number::from_double(d);
  }

  tev::Result<Number, Error> parse_decimal(std::size_t start, bool positive, bool zero_significand) {
    ++index;  // '.'
    std::size_t digits = 0;
    while (index < len && is_digit(data[index])) {
      // One non-zero digit is enough, so that 0.1 with a huge exponent is out of range and not 0.
      if (data[index] != '0') zero_significand = false;
      ++index;
      ++digits;
    }
    // A point needs a digit after it: "1.x" is an invalid number, and "1." is the end of the text.
    if (digits == 0) {
      if (index < len) return Err(peek_error(ErrorCode::InvalidNumber));
      return Err(peek_error(ErrorCode::EofWhileParsingValue));
    }
    if (index < len && (data[index] == 'e' || data[index] == 'E')) {
      return parse_exponent(start, positive, zero_significand);
    }
    TEV_ASSIGN_OR_RETURN(double d, finish_float(start, positive));
    return Number::from_double(d);
  }

  // After the integer digits: a fraction, an exponent, or the end.
  tev::Result<Number, Error> parse_number_rest(std::size_t start, bool positive, std::uint64_t significand,
                                               bool long_integer) {
    const int c = peek();
    if (c == '.') return parse_decimal(start, positive, significand == 0 && !long_integer);
    if (c == 'e' || c == 'E') return parse_exponent(start, positive, significand == 0 && !long_integer);
    // The digits did not fit 64 bits and significand holds only the leading ones, so the double is
    // taken from the text.
    if (long_integer) {
      TEV_ASSIGN_OR_RETURN(double d, finish_float(start, positive));
      return Number::from_double(d);
    }
    if (positive) return Number::from_u64(significand);
    // -0 and magnitudes beyond the signed range become doubles.
    if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
      return Number::from_double(-static_cast<double>(significand));
    }
    // Handled apart because 2^63 is one more than the largest int64, so the negation below cannot
    // be used for it.
    if (significand == (std::uint64_t{1} << 63)) return Number::from_i64(std::numeric_limits<std::int64_t>::min());
    return Number::from_i64(-static_cast<std::int64_t>(significand));
  }

  // The number whose first byte (after a minus sign, already consumed) is next.
  tev::Result<Number, Error> parse_integer(bool positive) {
    // Goes back over the minus sign, since finish_float converts from here and needs it.
    const std::size_t start = positive ? index : index - 1;
    if (index >= len) return Err(error(ErrorCode::EofWhileParsingValue));
    const unsigned char c = data[index++];
    if (c == '0') {
      // A leading zero stands alone: 0, 0.5 and 0e1 go on, while 01 fails at the 1.
      if (index < len && is_digit(data[index])) return Err(peek_error(ErrorCode::InvalidNumber));
      return parse_number_rest(start, positive, 0, false);
    }
    if (c < '1' || c > '9') return Err(error(ErrorCode::InvalidNumber));
    std::uint64_t significand = c - '0';
    while (index < len && is_digit(data[index])) {
      const std::uint64_t digit = data[index] - '0';
      // For 18446744073709551616 the loop stops at 1844674407370955161 with a 6 to come, as 6 > 5.
      // The remaining digits are consumed, and the flag passed on says that significand is
      // incomplete.
      if (overflows<std::uint64_t>(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
        while (index < len && is_digit(data[index])) ++index;
        return parse_number_rest(start, positive, significand, true);
      }
      ++index;
      significand = significand * 10 + digit;
    }
    return parse_number_rest(start, positive, significand, false);
  }

  // ---- strings

  tev::Result<std::uint16_t, Error> decode_hex_escape() {
    // Fewer than four bytes left count as the end of the text, whatever they are; index moves to
    // the end so that the failure is placed there.
    if (len - index < 4) {
      index = len;
      return Err(error(ErrorCode::EofWhileParsingString));
    }
    int n = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      const int v = hex_value(data[index + k]);
      if (v < 0) ok = false;
      n = (n << 4) | (v < 0 ? 0 : v);
    }
    // All four bytes are consumed even when one is no hex digit, so the failure is placed after
    // the whole escape.
    index += 4;
    if (!ok) return Err(error(ErrorCode::InvalidEscape));
    return static_cast<std::uint16_t>(n);
  }

  tev::Result<unsigned char, Error> peek_or_eof() {
    if (index >= len) return Err(error(ErrorCode::EofWhileParsingString));
    return data[index];
  }

  tev::Result<void, Error> parse_unicode_escape(std::string* out) {
    TEV_ASSIGN_OR_RETURN(std::uint16_t n, decode_hex_escape());
    if (n >= 0xDC00 && n <= 0xDFFF) return Err(error(ErrorCode::LoneLeadingSurrogateInHexEscape));
    if (n < 0xD800 || n > 0xDBFF) {
      if (out != nullptr) push_code_point(*out, n);
      return {};
    }
    TEV_ASSIGN_OR_RETURN(unsigned char backslash, peek_or_eof());
    ++index;
    if (backslash != '\\') return Err(error(ErrorCode::UnexpectedEndOfHexEscape));
    TEV_ASSIGN_OR_RETURN(unsigned char u, peek_or_eof());
    ++index;
    if (u != 'u') return Err(error(ErrorCode::UnexpectedEndOfHexEscape));
    TEV_ASSIGN_OR_RETURN(std::uint16_t n2, decode_hex_escape());
    if (n2 < 0xDC00 || n2 > 0xDFFF) return Err(error(ErrorCode::LoneLeadingSurrogateInHexEscape));
    const std::uint32_t cp = ((static_cast<std::uint32_t>(n - 0xD800) << 10) | (n2 - 0xDC00u)) + 0x10000u;
    if (out != nullptr) push_code_point(*out, cp);
    return {};
  }

  // After a backslash; out == nullptr when the string is skipped (lone
  // surrogates then pass, unless the reading is tentative).
  tev::Result<void, Error> parse_escape(std::string* out) {
    if (index >= len) return Err(error(ErrorCode::EofWhileParsingString));
    const unsigned char c = data[index++];
    char decoded;
    switch (c) {
      case '"': decoded = '"'; break;
      case '\\': decoded = '\\'; break;
      case '/': decoded = '/'; break;
      case 'b': decoded = '\b'; break;
      case 'f': decoded = '\f'; break;
      case 'n': decoded = '\n'; break;
      case 'r': decoded = '\r'; break;
      case 't': decoded = '\t'; break;
      case 'u':
        // A plain skip checks just the four hex digits: a surrogate pair passes as two separate
        // escapes, and so does half of one.
        if (out == nullptr && !tentative) {
          TEV_ASSIGN_OR_RETURN(std::uint16_t ignored, decode_hex_escape());
          (void)ignored;
          return {};
        }
        return parse_unicode_escape(out);
      default: return Err(error(ErrorCode::InvalidEscape));
    }
    if (out != nullptr) out->push_back(decoded);
    return {};
  }

  // After the opening quote. `out` == nullptr: skip (control characters are
  // then reported at the byte before them). Invalid UTF-8 is reported at the
  // closing quote, after any failure in the escapes.
  tev::Result<void, Error> parse_str(std::string* out) {
    // Only skips can use the memory, since a read has to copy the bytes. index is just past the
    // opening quote here, the same offset under which remember() keeps the string.
    if (out == nullptr && !checked_strings.empty()) {
      if (const std::size_t end = checked_strings.end_of(index, tentative); end != 0) {
        index = end;
        return {};
      }
    }
    const std::size_t begin = index;
    // The beginning of the run not yet checked or appended; it moves past each escape.
    std::size_t start = index;
    bool ascii = true;
    bool invalid = false;
    for (;;) {
      // The plain run up to a quote, a backslash or a control character, and
      // whether any byte of it is beyond ASCII, in one pass.
      unsigned char high = 0;
      {
        const unsigned char* const bytes = data;
        std::size_t i = index;
        const std::size_t end = len;
        // Eight bytes at a time while none of them stops the run (each test
        // below is exact about whether any byte of the word matches).
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        // Gathers the bytes of the run, so that one test of the high bits afterwards tells whether
        // UTF-8 has to be checked at all.
        std::uint64_t seen = 0;
        bool found = false;
        while (end - i >= 8) {
          std::uint64_t word;
          std::memcpy(&word, bytes + i, sizeof word);
          // The xor turns a byte equal to the quote into 0, and (x - 1) & ~x sets the high bit of
          // a zero byte. The backslash is found the same way, and subtracting 0x20 marks the
          // control characters.
          const std::uint64_t quote = word ^ (kOnes * '"');
          const std::uint64_t backslash = word ^ (kOnes * '\\');
          const std::uint64_t stops = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                       ((word - kOnes * 0x20) & ~word)) &
                                      kHighs;
          if (stops != 0) {
            // Little-endian: the lowest marked byte is the first stop (a
            // borrow can only mark bytes after it), and the bytes before it
            // belong to the run. Elsewhere the byte loop below finds it.
            if constexpr (std::endian::native == std::endian::little) {
              const int before = std::countr_zero(stops) / 8;
              // Adds only the bytes before the stop: for abc"defg, before is 3 and the mask keeps
              // the low 24 bits. The test also avoids a shift by 64 when before is 0, which would
              // be undefined.
              if (before > 0) seen |= word & (~std::uint64_t{0} >> (64 - 8 * before));
              i += static_cast<std::size_t>(before);
              found = true;
            }
            break;
          }
          seen |= word;
          i += 8;
        }
        if ((seen & kHighs) != 0) high = 0x80;
        // Takes the last bytes, fewer than eight, and on a big-endian machine also the word that
        // ended the loop above. It does not run when the stop is already known.
        while (!found && i < end) {
          const unsigned char b = bytes[i];
          if (b == '"' || b == '\\' || b < 0x20) break;
          high |= b;
          ++i;
        }
        index = i;
      }
      if (index == len) return Err(error(ErrorCode::EofWhileParsingString));
      const unsigned char c = data[index];
      if (c == '"' || c == '\\') {
        const char* seg = reinterpret_cast<const char*>(data + start);
        const std::size_t n = index - start;
        if ((high & 0x80) != 0) {
          ascii = false;
          // The runs can be checked one by one, because no multi-byte sequence can continue across
          // a backslash. The failure is only noted, so that a bad escape further on is reported
          // first.
          if (out == nullptr && !tev::is_valid_utf8(std::string_view(seg, n))) invalid = true;
        }
        if (out != nullptr) out->append(seg, n);
        ++index;
        if (c == '"') {
          // The string is checked once as a whole. Escapes do not clear the ascii flag and need no
          // check of their own, as they append complete code points that cannot finish a sequence
          // cut off before them.
          if (out != nullptr && !ascii) invalid = !tev::is_valid_utf8(*out);
          if (invalid) return Err(error(ErrorCode::InvalidUnicodeCodePoint));
          // Reached only once the string has passed, so an entry stands for a finished check at
          // this strictness.
          if (out == nullptr) checked_strings.remember(begin, index, tentative);
          return {};
        }
        TEV_TRY(parse_escape(out));
        start = index;
        continue;
      }
      if (out != nullptr) ++index;
      return Err(error(ErrorCode::ControlCharacterWhileParsingString));
    }
  }

  // ---- containers

  tev::Result<void, Error> enter(unsigned char bracket) {
    // At the limit the bracket is only looked at: it is not consumed and no flag is pushed.
    if (--remaining_depth == 0) return Err(peek_error(ErrorCode::RecursionLimitExceeded));
    (void)bracket;
    ++index;
    // 1 means that nothing has been read inside yet, so the first element or member must come
    // without a comma.
    first.push_back(1);
    return {};
  }
  // Updates the depth and the flags only. The closing bracket is still in the text, and the caller
  // has to consume it next.
  void leave() {
    ++remaining_depth;
    if (!first.empty()) first.pop_back();
  }

  // Consumes a comma but leaves the closing bracket to end_seq(). Call it once per element: the
  // first call clears the flag, so a second call before the element is read would ask for a comma.
  tev::Result<bool, Error> has_next_element() {
    if (first.empty()) return Err(Error::custom("no array is open"));
    const int c = parse_whitespace();
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingList));
    if (c == ']') return false;
    if (first.back() != 0) {
      first.back() = 0;
      return true;
    }
    if (c != ',') return Err(peek_error(ErrorCode::ExpectedListCommaOrEnd));
    ++index;
    const int next = parse_whitespace();
    // Without this test [1,] would go on to the value parser and fail there as a missing value.
    if (next == ']') return Err(peek_error(ErrorCode::TrailingComma));
    if (next < 0) return Err(peek_error(ErrorCode::EofWhileParsingValue));
    return true;
  }

  // Also meets arrays that the caller leaves early: after one element of [1,2] the comma is
  // followed by 2, which gives trailing characters, while [1,] gives a trailing comma.
  tev::Result<void, Error> end_seq() {
    const int c = parse_whitespace();
    if (c == ']') {
      ++index;
      return {};
    }
    if (c == ',') {
      ++index;
      if (parse_whitespace() == ']') return Err(peek_error(ErrorCode::TrailingComma));
      return Err(peek_error(ErrorCode::TrailingCharacters));
    }
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingList));
    return Err(peek_error(ErrorCode::TrailingCharacters));
  }

  // Whether a key follows (the opening quote is then the next byte).
  tev::Result<bool, Error> has_next_key() {
    if (first.empty()) return Err(Error::custom("no object is open"));
    int c = parse_whitespace();
    if (c == '}') return false;
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingObject));
    // A comma is accepted only after a member. In {,} the flag is still 1, so the comma is not
    // consumed and fails below as a key that is no string.
    if (c == ',' && first.back() == 0) {
      ++index;
      c = parse_whitespace();
    } else if (first.back() != 0) {
      first.back() = 0;
    } else {
      return Err(peek_error(ErrorCode::ExpectedObjectCommaOrEnd));
    }
    if (c == '"') return true;
    if (c == '}') return Err(peek_error(ErrorCode::TrailingComma));
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingValue));
    return Err(peek_error(ErrorCode::KeyMustBeAString));
  }

  // Unlike end_seq(), this reports a comma at once, without consuming it or looking at what
  // follows.
  tev::Result<void, Error> end_map() {
    const int c = parse_whitespace();
    if (c == '}') {
      ++index;
      return {};
    }
    if (c == ',') return Err(peek_error(ErrorCode::TrailingComma));
    if (c < 0) return Err(peek_error(ErrorCode::EofWhileParsingObject));
    return Err(peek_error(ErrorCode::TrailingCharacters));
  }

  // ---- whole values

  // Reads one whole value into a node of Sink (the reader's Value, or a
  // document); recursion is bounded by the nesting limit.
  template <class Sink>
  tev::Result<void, Error> parse_any(typename Sink::Node& out) {
    const int c = parse_whitespace();
    switch (c) {
      case -1: return Err(peek_error(ErrorCode::EofWhileParsingValue));
      case 'n':
        ++index;
        TEV_TRY(parse_ident("ull"));
        Sink::null(out);
        return {};
      case 't':
        ++index;
        TEV_TRY(parse_ident("rue"));
        Sink::boolean(out, true);
        return {};
      case 'f':
        ++index;
        TEV_TRY(parse_ident("alse"));
        Sink::boolean(out, false);
        return {};
      case '-': {
        ++index;
        TEV_ASSIGN_OR_RETURN(Number n, parse_integer(false));
        Sink::number(out, n);
        return {};
      }
      case '"': {
        ++index;
        if constexpr (Sink::kKeepsText) {
          std::string s;
          TEV_TRY(parse_str(&s));
          Sink::string(out, std::move(s));
        } else {
          TEV_TRY(parse_str(nullptr));
        }
        return {};
      }
      case '[': {
        TEV_TRY(enter('['));
        Sink::begin_array(out);
        for (;;) {
          TEV_ASSIGN_OR_RETURN(bool more, has_next_element());
          if (!more) break;
          // The new element is filled before the next push_element, which may move the elements
          // and make this reference invalid.
          TEV_TRY(parse_any<Sink>(Sink::push_element(out)));
        }
        leave();
        return end_seq();
      }
      case '{': {
        TEV_TRY(enter('{'));
        Sink::begin_object(out);
        // One for each object being read: when a member fails, the early return destroys it
        // together with the members gathered so far.
        [[maybe_unused]] typename Sink::Staging staging;
        for (;;) {
          TEV_ASSIGN_OR_RETURN(bool more, has_next_key());
          if (!more) break;
          ++index;
          if constexpr (Sink::kKeepsText) {
            std::string key;
            TEV_TRY(parse_str(&key));
            TEV_TRY(parse_object_colon());
            TEV_TRY(parse_any<Sink>(Sink::member(out, staging, std::move(key))));
          } else {
            TEV_TRY(parse_str(nullptr));
            TEV_TRY(parse_object_colon());
            TEV_TRY(parse_any<Sink>(out));
          }
        }
        if constexpr (Sink::kKeepsText) Sink::end_object(out, staging);
        leave();
        return end_map();
      }
      default:
        if (is_digit(c)) {
          TEV_ASSIGN_OR_RETURN(Number n, parse_integer(true));
          Sink::number(out, n);
          return {};
        }
        return Err(peek_error(ErrorCode::ExpectedSomeValue));
    }
  }

  // Skips one value without recursion and without a depth limit: the open
  // containers are kept as a stack of their brackets.
  tev::Result<void, Error> ignore_value() {
    // enclosing is the container around the current value, stack holds those further out. In
    // [1,{"a":2}] the [ becomes enclosing, the { pushes it and takes its place, the } pops it
    // again, and the ] finds the stack empty and ends the skip.
    std::vector<unsigned char> stack;
    std::optional<unsigned char> enclosing;
    for (;;) {
      const int c = parse_whitespace();
      std::optional<unsigned char> frame;
      switch (c) {
        case -1: return Err(peek_error(ErrorCode::EofWhileParsingValue));
        case 'n': ++index; TEV_TRY(parse_ident("ull")); break;
        case 't': ++index; TEV_TRY(parse_ident("rue")); break;
        case 'f': ++index; TEV_TRY(parse_ident("alse")); break;
        case '-': ++index; TEV_TRY(ignore_integer()); break;
        case '"': ++index; TEV_TRY(parse_str(nullptr)); break;
        case '[':
        case '{':
          if (enclosing.has_value()) stack.push_back(*enclosing);
          enclosing.reset();
          ++index;
          frame = static_cast<unsigned char>(c);
          break;
        default:
          if (!is_digit(c)) return Err(peek_error(ErrorCode::ExpectedSomeValue));
          TEV_TRY(ignore_integer());
      }
      bool accept_comma;
      unsigned char current;
      if (frame.has_value()) {
        // A container just opened may end at once, but no comma may come before its first element.
        accept_comma = false;
        current = *frame;
      } else if (enclosing.has_value()) {
        accept_comma = true;
        current = *enclosing;
        enclosing.reset();
      } else if (!stack.empty()) {
        accept_comma = true;
        current = stack.back();
        stack.pop_back();
      } else {
        return {};
      }
      for (;;) {
        const int d = parse_whitespace();
        if (d == ',' && accept_comma) {
          // After a comma the loop goes straight on to a value or key, so in a plain skip [1,]
          // fails as an expected value and {"a":1,} as a key that is not a string, not as trailing
          // commas.
          ++index;
          break;
        }
        if ((d == ']' && current == '[') || (d == '}' && current == '{')) {
          ++index;
          if (stack.empty()) return {};
          // The container just closed was itself a value in this one, so a comma or another
          // closing bracket may follow.
          current = stack.back();
          stack.pop_back();
          accept_comma = true;
          continue;
        }
        if (d < 0) {
          return Err(peek_error(current == '[' ? ErrorCode::EofWhileParsingList : ErrorCode::EofWhileParsingObject));
        }
        if (accept_comma) {
          return Err(
              peek_error(current == '[' ? ErrorCode::ExpectedListCommaOrEnd : ErrorCode::ExpectedObjectCommaOrEnd));
        }
        // Nothing is consumed here: the byte begins the first element or key of a container just
        // opened.
        break;
      }
      if (current == '{') {
        const int k = parse_whitespace();
        if (k == '"') {
          ++index;
        } else if (k < 0) {
          return Err(peek_error(ErrorCode::EofWhileParsingObject));
        } else {
          return Err(peek_error(ErrorCode::KeyMustBeAString));
        }
        TEV_TRY(parse_str(nullptr));
        const int colon = parse_whitespace();
        if (colon == ':') {
          ++index;
        } else if (colon < 0) {
          return Err(peek_error(ErrorCode::EofWhileParsingObject));
        } else {
          return Err(peek_error(ErrorCode::ExpectedColon));
        }
      }
      enclosing = current;
    }
  }

  // Skipped numbers are checked for form only (no range).
  tev::Result<void, Error> ignore_integer() {
    // The digits are passed over without being converted, so 1e999 is accepted here although
    // reading it would be out of range.
    const int c = index < len ? data[index++] : -1;
    if (c == '0') {
      if (index < len && is_digit(data[index])) return Err(peek_error(ErrorCode::InvalidNumber));
    } else if (c >= '1' && c <= '9') {
      while (index < len && is_digit(data[index])) ++index;
    } else {
      return Err(error(ErrorCode::InvalidNumber));
    }
    if (index < len && data[index] == '.') {
      ++index;
      bool digit = false;
      while (index < len && is_digit(data[index])) {
        ++index;
        digit = true;
      }
      if (!digit) return Err(peek_error(ErrorCode::InvalidNumber));
    }
    if (index < len && (data[index] == 'e' || data[index] == 'E')) {
      ++index;
      if (index < len && (data[index] == '+' || data[index] == '-')) ++index;
      const int d = index < len ? data[index++] : -1;
      if (!is_digit(d)) return Err(error(ErrorCode::InvalidNumber));
      while (index < len && is_digit(data[index])) ++index;
    }
    return {};
  }

  // The invalid-type error for the next value. A scalar is read whole to
  // describe it (a syntax failure in it is returned instead); an array or
  // object is described by its opening bracket alone.
  Error peek_invalid_type(std::string_view expected) {
    const int c = parse_whitespace();
    if (c == '[') return Error::invalid_type(Unexpected::sequence(), expected).place(position());
    if (c == '{') return Error::invalid_type(Unexpected::map(), expected).place(position());
    Value scalar;
    auto r = parse_any<ValueSink>(scalar);
    if (!r) return std::move(r).error();
    // The scalar has been consumed, so the position is its end: null at the start of a text gives
    // column 4, where an array gives 0 because its bracket is still unread.
    return Error::invalid_type(unexpected_of(scalar), expected).place(position());
  }
};

TextDeserializer::TextDeserializer(std::string_view text) : impl_(std::make_unique<Impl>(text)) {}
TextDeserializer::~TextDeserializer() = default;

Position TextDeserializer::position() const { return impl_->position(); }
std::size_t TextDeserializer::offset() const { return impl_->index; }

TextDeserializer::Mark TextDeserializer::mark() const {
  // Only the top flag is saved. A container with another one open inside it has already reached
  // its first element, so its flag is 0, which is what resize() fills in.
  return Mark{impl_->index, impl_->remaining_depth, impl_->pending_colon, impl_->first.size(),
              impl_->first.empty() ? static_cast<unsigned char>(0) : impl_->first.back()};
}

// Puts back everything the mark holds, so a value can be read a second time. checked_strings is
// left as it is, which spares the second pass the scan of long strings skipped before.
void TextDeserializer::rewind(const Mark& mark) {
  impl_->index = mark.index;
  impl_->remaining_depth = mark.remaining_depth;
  impl_->pending_colon = mark.pending_colon;
  impl_->first.resize(mark.open);
  if (mark.open > 0) impl_->first.back() = mark.open_top;
}

bool TextDeserializer::tentative() const { return impl_->tentative; }

// Keeps the earlier setting so that scopes can nest: when an inner one ends, the outer reading is
// still tentative.
TextDeserializer::TentativeScope::TentativeScope(TextDeserializer& d) : d_(d), was_(d.impl_->tentative) {
  d_.impl_->tentative = true;
}
TextDeserializer::TentativeScope::~TentativeScope() { d_.impl_->tentative = was_; }

tev::Result<Peek, Error> TextDeserializer::peek() {
  // Consumes the colon and the whitespace but not the value, so a peek may be repeated and a read
  // may follow.
  TEV_TRY(impl_->value_prefix());
  const int c = impl_->parse_whitespace();
  switch (c) {
    case -1: return Err(impl_->peek_error(ErrorCode::EofWhileParsingValue));
    case 'n': return Peek::Null;
    case 't': return Peek::True;
    case 'f': return Peek::False;
    case '"': return Peek::String;
    case '[': return Peek::Array;
    case '{': return Peek::Object;
    // Other is not a failure yet; a typed read that follows reports it as an expected value.
    default: return (c == '-' || is_digit(c)) ? Peek::Number : Peek::Other;
  }
}

tev::Result<void, Error> TextDeserializer::read_null() {
  TEV_TRY(impl_->value_prefix());
  if (impl_->parse_whitespace() != 'n') return Err(impl_->peek_invalid_type("unit"));
  ++impl_->index;
  return impl_->parse_ident("ull");
}

tev::Result<bool, Error> TextDeserializer::read_bool() {
  TEV_TRY(impl_->value_prefix());
  const int c = impl_->parse_whitespace();
  if (c == 't') {
    ++impl_->index;
    TEV_TRY(impl_->parse_ident("rue"));
    return true;
  }
  if (c == 'f') {
    ++impl_->index;
    TEV_TRY(impl_->parse_ident("alse"));
    return false;
  }
  return Err(impl_->peek_invalid_type("a boolean"));
}

tev::Result<Number, Error> TextDeserializer::read_number() {
  TEV_TRY(impl_->value_prefix());
  const int c = impl_->parse_whitespace();
  if (c == '-') {
    ++impl_->index;
    return impl_->parse_integer(false);
  }
  if (is_digit(c)) return impl_->parse_integer(true);
  return Err(impl_->peek_invalid_type("a number"));
}

tev::Result<std::string, Error> TextDeserializer::read_string() {
  TEV_TRY(impl_->value_prefix());
  if (impl_->parse_whitespace() != '"') return Err(impl_->peek_invalid_type("a string"));
  ++impl_->index;
  std::string s;
  TEV_TRY(impl_->parse_str(&s));
  return s;
}

tev::Result<void, Error> TextDeserializer::enter_array() {
  TEV_TRY(impl_->value_prefix());
  if (impl_->parse_whitespace() != '[') return Err(impl_->peek_invalid_type("a sequence"));
  return impl_->enter('[');
}

tev::Result<bool, Error> TextDeserializer::has_next_element() { return impl_->has_next_element(); }

tev::Result<void, Error> TextDeserializer::leave_array() {
  // The depth and flags are put right before the bracket is checked, so they are correct even when
  // end_seq() fails.
  impl_->leave();
  return impl_->end_seq();
}

tev::Result<void, Error> TextDeserializer::enter_object() {
  TEV_TRY(impl_->value_prefix());
  if (impl_->parse_whitespace() != '{') return Err(impl_->peek_invalid_type("a map"));
  return impl_->enter('{');
}

tev::Result<std::optional<std::string>, Error> TextDeserializer::next_key() {
  // Forgets the colon of a key whose value was not read. has_next_key() then meets that colon
  // where it wants a comma or the closing brace, and fails.
  impl_->pending_colon = false;
  TEV_ASSIGN_OR_RETURN(bool more, impl_->has_next_key());
  if (!more) return std::optional<std::string>();
  ++impl_->index;
  std::string key;
  TEV_TRY(impl_->parse_str(&key));
  // Set only after the whole key is read, so a key that fails leaves no colon due.
  impl_->pending_colon = true;
  return std::optional<std::string>(std::move(key));
}

tev::Result<void, Error> TextDeserializer::leave_object() {
  impl_->leave();
  return impl_->end_map();
}

tev::Result<void, Error> TextDeserializer::enter_enum_object() {
  TEV_TRY(impl_->value_prefix());
  if (impl_->parse_whitespace() != '{') return Err(impl_->peek_invalid_type("a map"));
  return impl_->enter('{');
}

// Takes the colon at once and does not touch pending_colon, so it suits a name that was not read
// through next_key(); after next_key() the value would ask for a second colon.
tev::Result<void, Error> TextDeserializer::enum_variant_colon() { return impl_->parse_object_colon(); }

tev::Result<void, Error> TextDeserializer::leave_enum_object() {
  impl_->leave();
  const int c = impl_->parse_whitespace();
  if (c == '}') {
    ++impl_->index;
    return {};
  }
  // One member is all such an object may have, so a comma after it is refused like other bytes.
  // error() places the failure at the last byte consumed, whitespace included, and not at the byte
  // looked at.
  if (c < 0) return Err(impl_->error(ErrorCode::EofWhileParsingObject));
  return Err(impl_->error(ErrorCode::ExpectedSomeValue));
}

tev::Result<void, Error> TextDeserializer::skip() {
  TEV_TRY(impl_->value_prefix());
  // A tentative skip must refuse what a read would refuse: numbers out of range, lone surrogates
  // and too deep nesting. The plain skip lets these three pass.
  if (impl_->tentative) {
    CheckSink::Node none;
    return impl_->parse_any<CheckSink>(none);
  }
  return impl_->ignore_value();
}

tev::Result<Value, Error> TextDeserializer::read_value() {
  TEV_TRY(impl_->value_prefix());
  Value v;
  auto read = impl_->parse_any<ValueSink>(v);
  if (!read.has_value()) {
    // What was read of it goes wiped: it may hold a secret.
    v.wipe_texts();
    return Err(std::move(read).error());
  }
  return v;
}

// out is filled as the reading goes on, so after a failure it may hold part of the value.
tev::Result<void, Error> TextDeserializer::read_document(nlohmann::ordered_json& out) {
  TEV_TRY(impl_->value_prefix());
  return impl_->parse_any<DocumentSink>(out);
}

Error TextDeserializer::invalid_type(std::string_view expected) {
  auto prefix = impl_->value_prefix();
  // A missing colon comes earlier in the text than the value, so it is returned in place of the
  // type error.
  if (!prefix) return std::move(prefix).error();
  return impl_->peek_invalid_type(expected);
}

Error TextDeserializer::peek_error(ErrorCode code) const {
  // The next byte is the one after the whitespace.
  std::size_t i = impl_->index;
  while (i < impl_->len && (impl_->data[i] == ' ' || impl_->data[i] == '\n' || impl_->data[i] == '\t' ||
                            impl_->data[i] == '\r')) {
    ++i;
  }
  return Error::syntax(code, impl_->position_of(i + 1 < impl_->len ? i + 1 : impl_->len));
}

// Uses the point that the reading has reached, which may be well past the beginning of the value
// at fault.
Error TextDeserializer::place(Error error) { return std::move(error).place(impl_->position()); }

tev::Result<void, Error> TextDeserializer::finish() {
  // Whitespace may follow the value, but in "1 2" the 2 is a failure. Without this call a text
  // with more behind its value would pass unnoticed.
  if (impl_->parse_whitespace() >= 0) return Err(impl_->peek_error(ErrorCode::TrailingCharacters));
  return {};
}

tev::Result<Value, Error> parse(std::string_view text) {
  TextDeserializer d(text);
  TEV_ASSIGN_OR_RETURN(Value v, d.read_value());
  TEV_TRY(d.finish());
  return v;
}

tev::Result<Value, Error> parse(std::span<const std::uint8_t> bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---------------------------------------------------------------------------
// Reading from a Value.

namespace {
// Words the count for the length errors: 1 gives "1 element in sequence", 2 gives "2 elements in
// sequence".
std::string elements_in(std::size_t n, std::string_view what) {
  return std::to_string(n) + (n == 1 ? " element in " : " elements in ") + std::string(what);
}
}  // namespace

struct ValueDeserializer::Impl {
  struct Frame {
    const Value* container;
    // The next element or member to hand out. take() advances it before a container is entered, so
    // on leaving that container its parent already stands behind it.
    std::size_t index;
    // Used for objects only: next_key() has handed out the key at index, and its value may now be
    // taken.
    bool key_pending;
  };
  // Borrowed, like the containers in the frames: the tree must outlive the reader and must not
  // change while it is read.
  const Value* root;
  bool root_taken = false;
  std::vector<Frame> stack;

  // Returns null when there is nothing to read: the root has been taken, the array is used up, or
  // no key of the object has been asked for.
  const Value* current() const {
    if (stack.empty()) return root_taken ? nullptr : root;
    const Frame& f = stack.back();
    if (f.container->is_array()) {
      const auto& a = f.container->as_array();
      return f.index < a.size() ? &a[f.index] : nullptr;
    }
    const auto& o = f.container->as_object();
    return f.key_pending && f.index < o.size() ? &o[f.index].value : nullptr;
  }
  // Each value is handed out once. In an object this also clears key_pending, so next_key() must
  // be called before another value can be taken.
  const Value* take() {
    const Value* v = current();
    if (v == nullptr) return nullptr;
    if (stack.empty()) {
      root_taken = true;
    } else {
      Frame& f = stack.back();
      f.key_pending = false;
      ++f.index;
    }
    return v;
  }
  static Error no_value() { return Error::custom("no value left to read"); }
  // Takes the next value when it has the type; otherwise the invalid-type
  // error (the value is consumed all the same, as a text reader would).
  tev::Result<const Value*, Error> take_if(Value::Type type, std::string_view expected) {
    const Value* v = take();
    if (v == nullptr) return Err(no_value());
    if (v->type() != type) return Err(Error::invalid_type(unexpected_of(*v), expected));
    return v;
  }
};

ValueDeserializer::ValueDeserializer(const Value& root) : impl_(std::make_unique<Impl>()) {
  impl_->root = &root;
  impl_->stack.reserve(kTypicalDepth);
}
ValueDeserializer::~ValueDeserializer() = default;

const Value* ValueDeserializer::current() const { return impl_->current(); }

tev::Result<Peek, Error> ValueDeserializer::peek() {
  const Value* v = impl_->current();
  if (v == nullptr) return Err(Impl::no_value());
  switch (v->type()) {
    case Value::Type::Null: return Peek::Null;
    case Value::Type::Bool: return v->as_bool() ? Peek::True : Peek::False;
    case Value::Type::Number: return Peek::Number;
    case Value::Type::String: return Peek::String;
    case Value::Type::Array: return Peek::Array;
    case Value::Type::Object: return Peek::Object;
  }
  return Peek::Other;
}

tev::Result<void, Error> ValueDeserializer::read_null() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::Null, "unit"));
  (void)v;
  return {};
}

tev::Result<bool, Error> ValueDeserializer::read_bool() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::Bool, "a boolean"));
  return v->as_bool();
}

tev::Result<Number, Error> ValueDeserializer::read_number() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::Number, "a number"));
  return v->as_number();
}

tev::Result<std::string, Error> ValueDeserializer::read_string() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::String, "a string"));
  return v->as_string();
}

tev::Result<void, Error> ValueDeserializer::enter_array() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::Array, "a sequence"));
  // take_if() has already moved the parent on, so this frame can be pushed without touching the
  // one below.
  impl_->stack.push_back({v, 0, false});
  return {};
}

tev::Result<bool, Error> ValueDeserializer::has_next_element() {
  if (impl_->stack.empty() || !impl_->stack.back().container->is_array()) return Err(Impl::no_value());
  // Changes nothing, so unlike the text reader's form it may be called more than once per element.
  const auto& f = impl_->stack.back();
  return f.index < f.container->as_array().size();
}

tev::Result<void, Error> ValueDeserializer::leave_array() {
  if (impl_->stack.empty()) return Err(Impl::no_value());
  // Copied because the pop below would leave a reference to the frame dangling.
  const Impl::Frame f = impl_->stack.back();
  impl_->stack.pop_back();
  const std::size_t total = f.container->as_array().size();
  // Elements left unread are a failure: after 1 of 3, the length reported is 3 and the expected
  // text is "1 element in sequence".
  if (f.index < total) return Err(Error::invalid_length(total, elements_in(f.index, "sequence")));
  return {};
}

tev::Result<void, Error> ValueDeserializer::enter_object() {
  TEV_ASSIGN_OR_RETURN(const Value* v, impl_->take_if(Value::Type::Object, "a map"));
  impl_->stack.push_back({v, 0, false});
  return {};
}

tev::Result<std::optional<std::string>, Error> ValueDeserializer::next_key() {
  if (impl_->stack.empty() || !impl_->stack.back().container->is_object()) return Err(Impl::no_value());
  auto& f = impl_->stack.back();
  if (f.key_pending) {  // the previous member's value was not read
    f.key_pending = false;
    ++f.index;
  }
  const auto& members = f.container->as_object();
  if (f.index >= members.size()) return std::optional<std::string>();
  f.key_pending = true;
  return std::optional<std::string>(members[f.index].key);
}

tev::Result<void, Error> ValueDeserializer::leave_object() {
  if (impl_->stack.empty()) return Err(Impl::no_value());
  Impl::Frame f = impl_->stack.back();
  impl_->stack.pop_back();
  // A key that was handed out counts as a member seen even when its value was not read, as in
  // next_key().
  if (f.key_pending) ++f.index;
  const std::size_t total = f.container->as_object().size();
  if (f.index < total) return Err(Error::invalid_length(total, elements_in(f.index, "map")));
  return {};
}

tev::Result<void, Error> ValueDeserializer::leave_enum_object() { return {}; }

tev::Result<void, Error> ValueDeserializer::skip() {
  if (impl_->take() == nullptr) return Err(Impl::no_value());
  return {};
}

tev::Result<Value, Error> ValueDeserializer::read_value() {
  const Value* v = impl_->take();
  if (v == nullptr) return Err(Impl::no_value());
  // Returns a copy, so the result stays usable after the tree is gone.
  return *v;
}

Error ValueDeserializer::invalid_type(std::string_view expected) {
  // Consumes the value as a failed typed read does, so the reader stands in the same place either
  // way.
  const Value* v = impl_->take();
  if (v == nullptr) return Impl::no_value();
  return Error::invalid_type(unexpected_of(*v), expected);
}

// ---------------------------------------------------------------------------

Unexpected unexpected_of(const Number& n) {
  switch (n.kind()) {
    case Number::Kind::Unsigned: return Unexpected::unsigned_integer(n.u64());
    case Number::Kind::Signed: return Unexpected::signed_integer(n.i64());
    case Number::Kind::Float: return Unexpected::floating(n.f64());
  }
  return Unexpected::other("number");
}

Unexpected unexpected_of(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return Unexpected::null();
    case Value::Type::Bool: return Unexpected::boolean(v.as_bool());
    case Value::Type::Number: return unexpected_of(v.as_number());
    case Value::Type::String: return Unexpected::string(v.as_string());
    case Value::Type::Array: return Unexpected::sequence();
    case Value::Type::Object: return Unexpected::map();
  }
  return Unexpected::other("value");
}

}  // namespace tev_json
