// UserEmail: an account e-mail address that passed validation, kept in one
// normalised form (trimmed, compatibility-decomposed, lower-cased).
#ifndef TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_H_
#define TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-email-address/user_email_parse_error.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"

namespace tev_email_address {

class UserEmail {
 public:
  using ParseResult = tev::Result<UserEmail, UserEmailParseError>;

  // An empty placeholder, only for the field of a record before it is read;
  // every address that comes from a text is made by from_str or try_from.
  UserEmail() = default;

  // Trims Unicode white space from both ends, validates (the first failing
  // rule gives the error), then applies NFKD and full lower-casing.
  [[nodiscard]] static ParseResult from_str(std::string_view text);
  [[nodiscard]] static ParseResult try_from(std::string&& text);

  const std::string& as_str() const { return address_; }

  friend bool operator==(const UserEmail&, const UserEmail&) = default;

 private:
  explicit UserEmail(std::string address) : address_(std::move(address)) {}
  std::string address_;
};

// The address as it is.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, const UserEmail& email) {
  return f.write_str(email.as_str());
}

// JSON: a string converted with try_from; a refused address fails with the
// variant's display text as the reader's message.
tev::Result<UserEmail, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserEmail>);
inline void write_json(tev_json::Writer& w, const UserEmail& email) { w.string(email.as_str()); }

namespace internal {
// The text without Unicode White_Space at either end (invalid UTF-8 is kept).
std::string_view trim_white_space(std::string_view text);
// NFKD, then full Unicode lower-casing (root locale).
std::string normalise(std::string_view text);
}  // namespace internal

}  // namespace tev_email_address

#endif  // TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_H_
