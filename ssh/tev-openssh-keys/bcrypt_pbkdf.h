// bcrypt-pbkdf, the passphrase-to-key derivation of OpenSSH private keys
// (OpenBSD's construction): each 32-byte block is the XOR of `rounds` chained
// bcrypt hashes keyed by SHA-512 of the passphrase and salted by SHA-512 of
// the salt and the block's counter; the blocks' bytes are spread over the
// output with a stride, so every output byte costs the full work.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_BCRYPT_PBKDF_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_BCRYPT_PBKDF_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace tev_openssh_keys {

inline constexpr std::size_t kBcryptPbkdfMaxOutput = 1024;

// Fills all of `out`. Refuses (false, `out` wiped) an empty passphrase, an
// empty salt, zero rounds, and an output that is empty or longer than 1024.
[[nodiscard]] bool bcrypt_pbkdf(std::span<const std::uint8_t> passphrase, std::span<const std::uint8_t> salt,
                                std::uint32_t rounds, std::span<std::uint8_t> out);

}  // namespace tev_openssh_keys

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_BCRYPT_PBKDF_H_
