// PEM blocks: "-----BEGIN <label>-----", optional "Name: value" headers and
// a blank line, a Base64 body, and "-----END <label>-----".
//
// The grammar is read by hand on a cursor over the text. A Pem keeps views
// into the text it was read from (label and header names) and must not
// outlive it; header values and the decoded contents are owned, the contents
// in a wiping buffer.
#ifndef TEV_SSH_TEV_PEM_PEM_H_
#define TEV_SSH_TEV_PEM_PEM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/secret.h"

namespace tev_pem {

struct Header {
  std::string_view name;
  std::string value;  // as written: a space after the colon stays; continuation lines appended
  friend bool operator==(const Header&, const Header&) = default;
};

struct Pem {
  std::string_view label;       // empty when the BEGIN line has none
  std::vector<Header> headers;  // in input order, duplicates kept
  tev::SecretBytes contents;    // the Base64 body decoded
};

// The text before the first "-----BEGIN " (the preamble) and the rest, which
// starts at that marker.
struct Split {
  std::string_view rest;
  std::string_view preamble;
};
// None when the text has no "-----BEGIN ".
std::optional<Split> preamble(std::string_view text);

struct Parsed {
  std::string_view rest;  // the text after the block
  Pem pem;
};
// One PEM block at the very start of `text`; none when the text there does
// not follow the grammar or the body is not Base64.
std::optional<Parsed> pem(std::string_view text);

}  // namespace tev_pem

#endif  // TEV_SSH_TEV_PEM_PEM_H_
