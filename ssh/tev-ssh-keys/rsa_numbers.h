// RSA private keys between their numbers and their documents, through
// OpenSSL's big numbers (constant-time flags on the secret ones, cleared
// when freed). Internal to this component.
#ifndef TEV_SSH_TEV_SSH_KEYS_RSA_NUMBERS_H_
#define TEV_SSH_TEV_SSH_KEYS_RSA_NUMBERS_H_

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_ssh_keys::internal {

using Bytes = std::span<const std::uint8_t>;

// The widest number a key may carry before any arithmetic is done on it:
// four times the widest key accepted (4096 bits), so that every wider key
// still reaches the width check that names it, while a stored text cannot
// make the checks below multiply and reduce numbers of any size (their cost
// grows with the square of the width).
inline constexpr std::size_t kRsaMaxNumberBits = 16384;

enum class RsaFromNumbersError : std::uint8_t {
  NotAKey,   // the numbers do not read or do not form a key
  TooLarge,  // a number is wider than kRsaMaxNumberBits
};

// The PKCS#8 version 1 document of the key with these numbers (big-endian,
// leading zero bytes allowed): the CRT values are computed and must agree
// (n = p * q, e * d = 1 modulo p - 1 and q - 1). Any number wider than
// kRsaMaxNumberBits is TooLarge before anything is computed.
tev::Result<tev::SecretBytes, RsaFromNumbersError> rsa_pkcs8_from_numbers(Bytes n, Bytes e, Bytes d, Bytes p,
                                                                          Bytes q);

// A DER RSAPrivateKey read by OpenSSL's decoder, its numbers bounded and
// checked as above, as a PKCS#8 version 1 document.
tev::Result<tev::SecretBytes, RsaFromNumbersError> rsa_pkcs8_from_pkcs1(Bytes der);

// True when the numbers of a DER RSAPrivateKey (two primes) agree: n = p * q,
// d mod (p - 1) and d mod (q - 1) are the stored CRT exponents and invert e
// there, and the coefficient inverts q modulo p. The primitives' import
// checks the primes but leaves d and the CRT exponents to the private
// operation; a stored key must not carry numbers that disagree.
bool rsa_private_key_consistent(Bytes rsa_private_key);

// The numbers an OpenSSH document stores, as minimal big-endian bytes (zero
// as one 0x00 byte).
struct OpenSshRsaNumbers {
  tev::SecretBytes n, e, d, iqmp, p, q;
};
enum class RsaNumbersError : std::uint8_t {
  NotRsa,            // the document does not read as an RSA private key
  MissingPrimes,     // fewer than two primes
  NoCoefficient,     // q has no inverse modulo p
};
// From a PKCS#8 PrivateKeyInfo; iqmp is q^-1 mod p.
[[nodiscard]] bool rsa_numbers_from_pkcs8(Bytes pkcs8, OpenSshRsaNumbers& out, RsaNumbersError& error);

}  // namespace tev_ssh_keys::internal

#endif  // TEV_SSH_TEV_SSH_KEYS_RSA_NUMBERS_H_
