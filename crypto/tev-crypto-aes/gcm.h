// AES-256-GCM through OpenSSL, with empty additional data and 16-byte tags.
// Sealed bytes are the ciphertext followed by the tag.
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_GCM_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_GCM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/tev-base/secret.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace tev_crypto_aes::internal {

inline constexpr std::size_t kGcmKeySize = 32;
inline constexpr std::size_t kGcmTagSize = 16;

// A key whose AES schedule is prepared once; every operation starts from a
// copy of the prepared context. Immutable, usable from many threads at once.
// Operations through it take 12-byte nonces.
class PreparedGcmKey {
 public:
  // Null when OpenSSL refuses (out of memory) or the key is not 32 bytes.
  static std::shared_ptr<const PreparedGcmKey> prepare(std::span<const std::uint8_t> key);
  ~PreparedGcmKey();
  PreparedGcmKey(const PreparedGcmKey&) = delete;
  PreparedGcmKey& operator=(const PreparedGcmKey&) = delete;

  // Appends the sealed form of `plaintext` to `out`. False on failure.
  [[nodiscard]] bool seal(std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> plaintext,
                          std::vector<std::uint8_t>& out) const;
  // Opens `sealed` into a new buffer; false when it is shorter than the tag or
  // does not authenticate (nothing of it is returned then).
  [[nodiscard]] bool open(std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> sealed,
                          tev::SecretBytes& out) const;
  // Seals `buffer` in place: it grows once by the tag. False on failure (the
  // buffer then holds nothing usable).
  [[nodiscard]] bool seal_in_place(std::span<const std::uint8_t> nonce, tev::SecretBytes& buffer) const;
  // Opens `buffer` (ciphertext then tag) in place and truncates it to the
  // plain length. False when it is shorter than the tag or does not
  // authenticate; the buffer is then zeroed.
  [[nodiscard]] bool open_in_place(std::span<const std::uint8_t> nonce, tev::SecretBytes& buffer) const;

 private:
  PreparedGcmKey() = default;
  EVP_CIPHER_CTX* template_ = nullptr;
};

// The same with a nonce of any non-zero length (GCM's GHASH-derived counter
// for lengths other than 12), the key schedule built for this call only.
[[nodiscard]] bool seal_once(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                             std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& out);
[[nodiscard]] bool open_once(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                             std::span<const std::uint8_t> sealed, tev::SecretBytes& out);
[[nodiscard]] bool open_once_in_place(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                                      tev::SecretBytes& buffer);

}  // namespace tev_crypto_aes::internal

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_GCM_H_
