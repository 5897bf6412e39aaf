/*
 * Cuts an address at its first "@", tests the mailbox in place and hands the rest to
 * validate_domain, which also works on its own. A failing check returns at once, so the order of
 * the checks decides which error a text with several faults gets. The pieces are views into the
 * caller's text, and no copy is made.
 */
#include "foundation/tev-email-address/vq_email_validation.h"

namespace tev_email_address::vq_email_validation {
namespace {

using E = UserEmailParseError;
using Checked = tev::Result<void, UserEmailParseError>;

bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters that may begin or end a mailbox; "." may also stand inside.
bool is_mailbox_edge(char c) { return is_letter_or_digit(c) || c == '\'' || c == '+' || c == '-' || c == '_'; }
bool is_mailbox_inner(char c) { return is_mailbox_edge(c) || c == '.'; }

// An underscore may open or close a label; a hyphen may only stand inside one.
bool is_label_edge(char c) { return is_letter_or_digit(c) || c == '_'; }
bool is_label_inner(char c) { return is_label_edge(c) || c == '-'; }

Checked validate_tld(std::string_view tld) {
  if (tld.empty()) return tev::Err(E::DomainTLDMissing);
  if (tld.size() == 1) return tev::Err(E::DomainTLDTooShort);
  if (tld.size() > kMaxTldLength) return tev::Err(E::DomainTLDTooLong);
  bool all_digits = true;
  for (char c : tld) {
    if (!is_letter_or_digit(c) && c != '-') return tev::Err(E::DomainTLDContainsInvalidCharacters);
    all_digits = all_digits && is_digit(c);
  }
  // Digits pass beside a letter or hyphen, so "1a" is accepted and "12" is refused.
  if (all_digits) return tev::Err(E::DomainTLDContainsInvalidCharacters);
  return {};
}

Checked validate_label(std::string_view label) {
  if (label.empty()) return tev::Err(E::DomainPartMissing);
  if (!is_label_edge(label.front()) || !is_label_edge(label.back())) {
    return tev::Err(E::DomainPartContainsInvalidCharacters);
  }
  for (char c : label) {
    if (!is_label_inner(c)) return tev::Err(E::DomainPartContainsInvalidCharacters);
  }
  return {};
}

}  // namespace

Checked validate_email_address(std::string_view address) {
  if (address.empty()) return tev::Err(E::AddressMissing);
  if (address.size() < kMinAddressLength) return tev::Err(E::StringTooShort);
  if (address.size() > kMaxAddressLength) return tev::Err(E::StringTooLong);
  // A second "@" stays in the domain part, where neither the TLD nor the label test admits it.
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos) return tev::Err(E::MalformedAtSign);
  const std::string_view mailbox = address.substr(0, at);
  if (mailbox.empty()) return tev::Err(E::MailboxMissing);
  // front() and back() need a non-empty view, which the check above ensures.
  if (!is_mailbox_edge(mailbox.front()) || !is_mailbox_edge(mailbox.back())) {
    return tev::Err(E::MailboxContainsInvalidCharacters);
  }
  for (char c : mailbox) {
    if (!is_mailbox_inner(c)) return tev::Err(E::MailboxContainsInvalidCharacters);
  }
  return validate_domain(address.substr(at + 1));
}

Checked validate_domain(std::string_view domain) {
  if (domain.empty()) return tev::Err(E::DomainMissing);
  if (domain.size() < kMinDomainLength) return tev::Err(E::DomainTooShort);
  const std::size_t last_dot = domain.rfind('.');
  if (last_dot == std::string_view::npos) return tev::Err(E::DomainHasTooFewParts);
  // Judged before the labels: "-a.c" fails with DomainTLDTooShort, not for its hyphen.
  TEV_TRY(validate_tld(domain.substr(last_dot + 1)));
  // The labels before the TLD, first to last, each checked whole before the next.
  std::string_view rest = domain.substr(0, last_dot);
  // For "a.b.com", rest starts as "a.b": "a" is checked and "a." removed, then "b" is checked and,
  // having no dot, ends the loop. A leading or doubled dot leaves an empty label, so ".com" gives
  // DomainPartMissing.
  while (true) {
    const std::size_t dot = rest.find('.');
    TEV_TRY(validate_label(rest.substr(0, dot)));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return {};
}

}  // namespace tev_email_address::vq_email_validation
