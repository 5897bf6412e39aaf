// RSA private-key texts of any width, for the bounds of the key reader: the
// numbers are made directly (no prime search, so a million-bit key takes
// milliseconds) and written by hand in the OpenSSH, PKCS#1 and PKCS#8 forms.
#ifndef TEV_SSH_TEV_SSH_TESTING_WIDE_RSA_H_
#define TEV_SSH_TEV_SSH_TESTING_WIDE_RSA_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev_ssh_testing {

// Big-endian magnitudes without leading zeros.
struct WideRsaNumbers {
  std::vector<std::uint8_t> n, e, d, p, q, dp, dq, qinv;
};

// Numbers of an n of exactly `n_bits` bits (even, at least 64) with p and q
// of half that, e = 65537. With `consistent` they agree as a key's must
// (n = p * q, e * d = 1 modulo p - 1 and q - 1, qinv * q = 1 modulo p) but
// p and q are not prime; without it only n = p * q holds and the rest are
// filler of the same widths (cheap for any width).
WideRsaNumbers wide_rsa_numbers(std::size_t n_bits, bool consistent);

enum class WideRsaForm { OpenSsh, Pkcs1, Pkcs8 };
std::string_view wide_rsa_form_name(WideRsaForm form);

// The unencrypted PEM text of the numbers in that form.
std::string wide_rsa_pem(const WideRsaNumbers& numbers, WideRsaForm form);

}  // namespace tev_ssh_testing

#endif  // TEV_SSH_TEV_SSH_TESTING_WIDE_RSA_H_
