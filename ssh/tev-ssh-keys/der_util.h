// DER pieces of the SSH keys on the own reader and writer: a writer into a
// wiping buffer, PrivateKeyInfo and RSAPrivateKey documents, and object
// identifiers as dotted-decimal text. Internal to this component.
#ifndef TEV_SSH_TEV_SSH_KEYS_DER_UTIL_H_
#define TEV_SSH_TEV_SSH_KEYS_DER_UTIL_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "crypto/tev-primitives/der.h"
#include "crypto/tev-primitives/der_writer.h"
#include "foundation/tev-base/secret.h"

namespace tev_ssh_keys::internal {

using Bytes = std::span<const std::uint8_t>;

// Appends to a wiping buffer.
class SecretAccumulator final : public tev_primitives::io::der_writer::Accumulator {
 public:
  explicit SecretAccumulator(tev::SecretBytes& out) : out_(out) {}
  void write_byte(std::uint8_t b) override { out_.push_back(b); }
  void write_bytes(std::span<const std::uint8_t> bytes) override { out_.append(bytes); }

 private:
  tev::SecretBytes& out_;
};

// Writes tag, length and the value that `write_value(Accumulator&)` writes
// (run twice: once to measure).
template <class F>
void write_tlv(tev_primitives::io::der_writer::Accumulator& out, std::uint8_t tag, const F& write_value) {
  tev_primitives::io::der_writer::LengthMeasurement m;
  write_value(static_cast<tev_primitives::io::der_writer::Accumulator&>(m));
  out.write_byte(tag);
  tev_primitives::io::der_writer::write_length(out, m.len());
  write_value(out);
}

inline constexpr std::uint8_t kTagInteger = 0x02;
inline constexpr std::uint8_t kTagOctetString = 0x04;
inline constexpr std::uint8_t kTagSequence = 0x30;
inline constexpr std::uint8_t kTagImplicitPublicKey = 0x81;  // [1] IMPLICIT BIT STRING

// A PrivateKeyInfo: version 0 (1 with a public key), the AlgorithmIdentifier
// given by its content, the privateKey OCTET STRING's content and the
// optional public key.
tev::SecretBytes encode_private_key_info(Bytes algorithm, Bytes private_key, std::optional<Bytes> public_key);

// RSAPrivateKey (two primes): n, e, d, p, q, d mod (p-1), d mod (q-1),
// q^-1 mod p, each a big-endian magnitude without leading zeros.
struct RsaNumbers {
  tev::SecretBytes n, e, d, p, q, dp, dq, qinv;
};
tev::SecretBytes encode_rsa_private_key(const RsaNumbers& numbers);

// The content of the rsaEncryption AlgorithmIdentifier (with NULL parameters).
Bytes rsa_encryption_algorithm();
// The content of the id-Ed25519 AlgorithmIdentifier (no parameters).
Bytes ed25519_algorithm();

// The dotted-decimal form of an OBJECT IDENTIFIER's content; none when it is
// not a valid encoding (empty, non-minimal, cut short, arcs above 64 bits).
std::optional<std::string> oid_text(Bytes content);
// Reads an OBJECT IDENTIFIER TLV; its content.
std::optional<Bytes> read_oid(tev_primitives::io::Reader& reader);

}  // namespace tev_ssh_keys::internal

#endif  // TEV_SSH_TEV_SSH_KEYS_DER_UTIL_H_
