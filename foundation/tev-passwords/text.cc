/*
 * Decodes, encodes, trims and changes the case of UTF-8 text, using ICU for character properties
 * and mappings. Forward reading goes through next_scalar and writing of single scalars through
 * append_scalar, which both replace bad data with U+FFFD, so malformed input does not stop a loop.
 * Offsets are 32-bit because ICU's macros work on them, so texts must be shorter than 2^31 bytes.
 */
#include "foundation/tev-passwords/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "foundation/tev-icu-setup/icu_setup.h"

namespace tev_passwords::internal {

namespace {

// Reads the scalar at `i` (advancing it); U+FFFD for an invalid sequence.
char32_t next_scalar(std::string_view text, std::int32_t& i) {
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// A template so that std::string and SecretString share one encoder.
template <class Out>
void append_scalar(Out& out, char32_t c) {
  char buf[4];
  std::int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buf), n, 4, static_cast<UChar32>(c), error);
  // Surrogates and values above U+10FFFF cannot be encoded; `n` restarts at 0 to write the
  // replacement, which needs three of the four bytes.
  if (error) {
    n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buf), n, 0xFFFD);
  }
  out.append(std::string_view(buf, static_cast<std::size_t>(n)));
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  // Every scalar uses up at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  std::int32_t i = 0;
  const auto size = static_cast<std::int32_t>(text.size());
  while (i < size) out.push_back(next_scalar(text, i));
  return out;
}

void append_utf8(std::string& out, char32_t c) { append_scalar(out, c); }
void append_utf8(tev::SecretString& out, char32_t c) { append_scalar(out, c); }

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::string_view trim_white_space(std::string_view text) {
  // Leading.
  std::int32_t i = 0;
  const auto size = static_cast<std::int32_t>(text.size());
  while (i < size) {
    // Reads ahead on a copy, so `i` moves only past confirmed white space.
    std::int32_t next = i;
    if (!is_white_space(next_scalar(text, next))) break;
    i = next;
  }
  text.remove_prefix(static_cast<std::size_t>(i));
  // Trailing: step back one scalar at a time.
  auto end = static_cast<std::int32_t>(text.size());
  while (end > 0) {
    std::int32_t start = end;
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), 0, start, c);
    // An invalid sequence ends the trimming and is kept, as at the front, where U+FFFD is not
    // white space.
    if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
    end = start;
  }
  return text.substr(0, static_cast<std::size_t>(end));
}

tev::SecretString to_upper(std::string_view text) {
  // ASCII text: the root locale's mapping is a-z to A-Z and nothing else.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    tev::SecretString out;
    out.reserve(text.size());
    for (const char c : text) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return out;
  }
  tev_icu_setup::ensure_set_up();
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // This is the full mapping, so the length may change: "straße" becomes "STRASSE". The root
  // locale keeps the result independent of the machine's language settings.
  u.toUpper(icu::Locale::getRoot());
  std::string upper;
  u.toUTF8String(upper);
  tev::SecretString out(upper);
  // Wipe the temporaries, which held the word.
  tev::internal::secure_wipe(upper.data(), upper.size());
  // Read before getBuffer, because the string reports no length while its buffer is open;
  // releaseBuffer(0) then closes it as empty.
  const std::int32_t length = u.length();
  if (UChar* buffer = u.getBuffer(length); buffer != nullptr) {
    tev::internal::secure_wipe(buffer, static_cast<std::size_t>(length) * sizeof(UChar));
    u.releaseBuffer(0);
  }
  return out;
}

// Splits at characters that are not letters or digits and where an upper-case letter follows a
// lower-case one, then joins the pieces with single spaces. "fooBar-baz" becomes "Foo Bar Baz",
// while "HTMLPage" becomes "Htmlpage", as its "P" follows an upper-case letter.
std::string title_case(std::string_view text) {
  std::string out;
  std::string piece;
  bool in_piece = false;
  bool prev_lower = false;
  bool first_of_piece = true;
  auto close_piece = [&] {
    // Runs of separators, and separators at either end, close an empty piece and add no space.
    if (!piece.empty()) {
      if (!out.empty()) out.push_back(' ');
      out += piece;
      piece.clear();
    }
    in_piece = false;
    first_of_piece = true;
    prev_lower = false;
  };
  std::int32_t i = 0;
  const auto size = static_cast<std::int32_t>(text.size());
  while (i < size) {
    const char32_t c = next_scalar(text, i);
    const auto uc = static_cast<UChar32>(c);
    if (!u_isalnum(uc)) {
      close_piece();
      continue;
    }
    const bool upper = u_isupper(uc) != 0;
    if (in_piece && prev_lower && upper) close_piece();
    in_piece = true;
    append_utf8(piece, static_cast<char32_t>(first_of_piece ? u_toupper(uc) : u_tolower(uc)));
    first_of_piece = false;
    // Taken from the character as read, not as written: the capital made from a leading "f" still
    // counts as lower case, so "fB" splits.
    prev_lower = u_islower(uc) != 0;
  }
  // The last piece has no separator after it and would otherwise be lost.
  close_piece();
  return out;
}

}  // namespace tev_passwords::internal
