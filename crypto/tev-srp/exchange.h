// The client side of an SRP-6a exchange.
//
//   TEV_ASSIGN_OR_RETURN(auto started, std::move(x).start_auth(ident, method, std::move(salt)));
//   post {"userA": started.user_a()}                      -> "userB"
//   TEV_ASSIGN_OR_RETURN(auto pending, std::move(started).received_server_user_b(b));
//   post {"clientVerifyHash": pending.client_verify_hash()} -> "serverVerifyHash"
//   TEV_ASSIGN_OR_RETURN(RawSessionKey k, std::move(pending).received_server_hash(std::move(m2)));
//
// Each step consumes the previous state, so none can be skipped or repeated.
// The computation (RFC 5054 naming, H the group's hash):
//   u  = H(pad(A) | pad(B))          k = H(trimmed(N) | pad(g))
//   S  = (B - k * g^x)^(a + u * x) mod N, the exponent computed exactly
//   K  = H(server hex text of S)
//   M1 = H((H(trimmed N) xor H(trimmed g)) | H(I) | salt | trimmed(A) | trimmed(B) | K)
//   M2 = H(trimmed(A) | M1 | K)
// B is used as received in u and M1; only B mod N = 0 is refused. All
// arithmetic is fixed-width Montgomery arithmetic whose exponentiations process
// a fixed number of exponent bits; the tests on a and on B and the proof
// comparison combine every word before one decision. a, x, g^x, the exponent,
// the base, S, its text and K live in wiping buffers.
#ifndef TEV_CRYPTO_TEV_SRP_EXCHANGE_H_
#define TEV_CRYPTO_TEV_SRP_EXCHANGE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-srp/error.h"
#include "crypto/tev-srp/group.h"
#include "crypto/tev-srp/identity.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"

namespace tev_srp {

// The 32-byte session key K, handed out once the server's proof checks.
using RawSessionKey = tev::SecretBytes;

class Started;
struct PendingVerification {};
template <class State>
class Exchange;

// The server's public value B: at most 512 bytes, as a 4096-bit number.
class BigB {
 public:
  // Hexadecimal digits of either case, an even number of them, at most 1024;
  // InvalidUserB otherwise. The value is not range-checked here.
  static tev::Result<BigB, Error> from_str(std::string_view text);
  std::span<const Limb> limbs() const { return limbs_; }

 private:
  explicit BigB(LimbVector limbs) : limbs_(std::move(limbs)) {}
  LimbVector limbs_;  // kMaxNumberLimbs
};

// The server's proof M2 as it arrived: base64url ("=" padding tolerated) of
// any decoded length; InvalidServerHash when it does not decode.
class ServerHash {
 public:
  static tev::Result<ServerHash, Error> from_str(std::string_view text);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  explicit ServerHash(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::vector<std::uint8_t> bytes_;
};

// JSON strings read with from_str; a failure is the reader error whose text
// is the error's text.
tev::Result<BigB, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<BigB>);
tev::Result<ServerHash, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ServerHash>);

// The private value x as a 4096-bit number, wiped when released.
class X {
 public:
  // More than 512 bytes: InvalidSrpX; otherwise left-padded to 512 bytes.
  static tev::Result<X, Error> less_safe_from_bytes_be(std::span<const std::uint8_t> be);

  X(X&&) noexcept = default;
  X& operator=(X&&) noexcept = default;
  std::span<const Limb> limbs() const { return limbs_; }

  // The library's start: the method must be exactly "SRP-4096" or "SRPg-4096"
  // (UnsupportedSrpMethod otherwise, x wiped); I from the identifier; then
  // less_safe_start_auth in the 4096-bit group.
  tev::Result<Exchange<Started>, Error> start_auth(const SrpIdentifier& identifier, std::string_view method,
                                                   std::vector<std::uint8_t> salt) &&;
  // The start after the method check, in the 4096-bit group: draws a (and
  // again while it is 0 or 1); RngError when the random source fails.
  tev::Result<Exchange<Started>, Error> less_safe_start_auth(std::string identity,
                                                             std::vector<std::uint8_t> salt) &&;
  // The same in another group.
  tev::Result<Exchange<Started>, Error> less_safe_start_auth_in(Group group, std::string identity,
                                                                std::vector<std::uint8_t> salt) &&;
  // The same with a given ephemeral pair (made with the same group).
  Exchange<Started> start_with(Group group, Started started, std::string identity,
                               std::vector<std::uint8_t> salt) &&;

 private:
  explicit X(LimbVector limbs) : limbs_(std::move(limbs)) {}
  LimbVector limbs_;  // kMaxNumberLimbs
};

// The client's ephemeral pair: the private a (wiped on release) and A = g^a.
class Started {
 public:
  // a from big-endian bytes (at most N's byte length); A computed with an
  // exponentiation over all of N's width in bits.
  static Started create(std::span<const std::uint8_t> a_be, const Group& group);

  Started(Started&&) noexcept = default;
  Started& operator=(Started&&) noexcept = default;
  std::span<const Limb> a() const { return a_; }
  std::span<const Limb> public_a() const { return public_a_; }

 private:
  Started(LimbVector a, LimbVector public_a) : a_(std::move(a)), public_a_(std::move(public_a)) {}
  LimbVector a_;         // the group's width
  LimbVector public_a_;  // the group's width
};

template <>
class Exchange<Started> {
 public:
  Exchange(Exchange&&) noexcept = default;
  Exchange& operator=(Exchange&&) noexcept = default;

  // A's server hex text, sent as "userA".
  std::string user_a() const;
  const Started& started() const { return started_; }
  std::string_view identity() const { return identity_; }

  // InvalidUserB when B mod N = 0 (the exchange is consumed either way).
  tev::Result<Exchange<PendingVerification>, Error> received_server_user_b(const BigB& b) &&;

 private:
  friend class X;
  Exchange(std::vector<std::uint8_t> salt, std::string identity, X x, Group group, Started started)
      : salt_(std::move(salt)), identity_(std::move(identity)), x_(std::move(x)), group_(std::move(group)),
        started_(std::move(started)) {}

  std::vector<std::uint8_t> salt_;
  std::string identity_;
  X x_;
  Group group_;
  Started started_;
};

template <>
class Exchange<PendingVerification> {
 public:
  Exchange(Exchange&&) noexcept = default;
  Exchange& operator=(Exchange&&) noexcept = default;

  // M1 (the hash's length) and its unpadded base64url text, sent as
  // "clientVerifyHash".
  std::span<const std::uint8_t> client_proof() const { return m1_; }
  std::string client_verify_hash() const;

  // The session key when the server's proof has M1's length and equals M2;
  // InvalidServerHash otherwise (K wiped). x is wiped either way.
  tev::Result<RawSessionKey, Error> received_server_hash(ServerHash server_hash) &&;

  // Test access to the values a run derives.
  std::span<const std::uint8_t> session_key_for_testing() const { return k_.span(); }

 private:
  friend class Exchange<Started>;
  Exchange(tev::SecretBytes k, std::vector<std::uint8_t> m1, Started started, std::vector<std::uint8_t> salt,
           std::string identity, X x, Group group)
      : k_(std::move(k)), m1_(std::move(m1)), started_(std::move(started)), salt_(std::move(salt)),
        identity_(std::move(identity)), x_(std::move(x)), group_(std::move(group)) {}

  tev::SecretBytes k_;
  std::vector<std::uint8_t> m1_;
  Started started_;
  std::vector<std::uint8_t> salt_;
  std::string identity_;
  X x_;
  Group group_;
};

namespace internal {
// Verdicts on secrets, each combining every word before its one
// decision (the verdict alone is released).
bool is_zero_or_one(std::span<const Limb> a);
bool proofs_match(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> received);
// e = a + u * x exactly, in a + u + x limbs plus one (69 for the library's
// group): the carry of every step is kept.
LimbVector exponent_a_plus_ux(std::span<const Limb> a, std::span<const Limb> u, std::span<const Limb> x);
// u = H(pad(A) | pad(B)) and k = H(trimmed(N) | pad(g)), the hash's length.
std::vector<std::uint8_t> scrambling_u(const Group& group, std::span<const Limb> public_a, std::span<const Limb> b);
std::vector<std::uint8_t> multiplier_k(const Group& group);
// The premaster secret S of a started exchange and B, as N-width limbs: the
// computation of received_server_user_b before the hashes (u as limbs).
LimbVector premaster_secret(const Group& group, const Started& started, std::span<const Limb> x,
                            std::span<const Limb> b_reduced, std::span<const Limb> u);
}  // namespace internal

}  // namespace tev_srp

#endif  // TEV_CRYPTO_TEV_SRP_EXCHANGE_H_
