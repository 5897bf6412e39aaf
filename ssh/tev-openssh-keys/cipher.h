// The ciphers that protect private keys and the key derivations that turn a
// passphrase into their key and IV.
//
// Every cipher is a constant object of its own type behind the `Cipher`
// interface, found by the exact name an OpenSSH document stores
// (`find_cipher`). Decryption works in place; only AES-256-GCM (and the
// no-op "none") can encrypt. The block ciphers, modes, MD5 and Poly1305 are
// OpenSSL's; bcrypt-pbkdf is bcrypt_pbkdf.h.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/cipher_error.h"

typedef struct evp_cipher_st EVP_CIPHER;

namespace tev_openssh_keys::cipher {

// A passphrase as bytes; none and empty are told apart by the callers.
using Passphrase = std::optional<std::span<const std::uint8_t>>;
inline constexpr std::size_t kTagLen = 16;
using Tag = std::array<std::uint8_t, kTagLen>;
// The rounds `Cipher::bcrypt` chooses for new documents.
inline constexpr std::uint32_t kDefaultBcryptRounds = 32;

// How a cipher's key and IV are derived.
class Kdf {
 public:
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  // Encrypted OpenSSH documents: bcrypt-pbkdf.
  struct Bcrypt {
    std::vector<std::uint8_t> salt;
    std::uint32_t rounds = 0;
    friend bool operator==(const Bcrypt&, const Bcrypt&) = default;
  };
  // Legacy encrypted PEM blocks: MD5 (EVP_BytesToKey), the IV from DEK-Info.
  struct Pkcs1 {
    std::vector<std::uint8_t> iv;
    friend bool operator==(const Pkcs1&, const Pkcs1&) = default;
  };

  static Kdf none() { return Kdf(None{}); }
  static Kdf bcrypt(std::span<const std::uint8_t> salt, std::uint32_t rounds) {
    return Kdf(Bcrypt{{salt.begin(), salt.end()}, rounds});
  }
  static Kdf pkcs1(std::span<const std::uint8_t> iv) { return Kdf(Pkcs1{{iv.begin(), iv.end()}}); }

  bool is_none() const { return std::holds_alternative<None>(value_); }
  const std::variant<None, Bcrypt, Pkcs1>& value() const { return value_; }

  // `key_len` key bytes followed by `iv_len` IV bytes. None fails with
  // "expected kdf", a missing passphrase with Decrypting; bcrypt-pbkdf's
  // refusals give "failed to derive decryption key and iv"; for Pkcs1 the IV
  // must be `iv_len` bytes and at least 8 ("Invalid IV").
  [[nodiscard]] tev::Result<tev::SecretBytes, Error> derive_key(Passphrase passphrase, std::size_t key_len,
                                                                 std::size_t iv_len) const;

  friend bool operator==(const Kdf&, const Kdf&) = default;

 private:
  explicit Kdf(std::variant<None, Bcrypt, Pkcs1> value) : value_(std::move(value)) {}
  std::variant<None, Bcrypt, Pkcs1> value_;
};

// Debug form: "None", "Bcrypt { rounds: 16 }" (the salt is not shown), "Pkcs1".
tev_log::FmtResult log_format(tev_log::Formatter& f, const Kdf& kdf);

class Cipher {
 public:
  // The type's name, e.g. "Aes128Cbc".
  virtual std::string_view debug_name() const = 0;
  virtual std::size_t block_size() const = 0;
  // The name stored in an OpenSSH document, e.g. "aes128-cbc".
  virtual std::string_view name() const = 0;
  // The Kdf for encrypting with this cipher: bcrypt with `salt` and 32 rounds.
  virtual Kdf bcrypt(std::span<const std::uint8_t> salt) const { return Kdf::bcrypt(salt, kDefaultBcryptRounds); }
  // Decrypts `data` in place. `tag` is empty when the document has none: a
  // tag given to a cipher without one is "Unexpected authenticated data", no
  // tag for one that has it "Missing authenticated data".
  [[nodiscard]] virtual tev::Result<void, Error> decrypt(std::span<std::uint8_t> data, const Kdf& kdf,
                                                         Passphrase passphrase,
                                                         std::span<const std::uint8_t> tag) const = 0;
  // Encrypts `data` in place and returns the tag when the cipher makes one.
  // A missing or empty passphrase with a Kdf other than None is Encrypting;
  // ciphers other than AES-256-GCM and none are NotImplemented.
  [[nodiscard]] virtual tev::Result<std::optional<Tag>, Error> encrypt(std::span<std::uint8_t> data, const Kdf& kdf,
                                                                       Passphrase passphrase) const;

 protected:
  constexpr Cipher() = default;
  ~Cipher() = default;
};

// Debug form of a cipher: its type name.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, const Cipher& c) { return f.write_str(c.debug_name()); }

class NoCipher final : public Cipher {
 public:
  constexpr NoCipher() = default;
  std::string_view debug_name() const override { return "NoCipher"; }
  std::size_t block_size() const override { return 8; }
  std::string_view name() const override { return "none"; }
  Kdf bcrypt(std::span<const std::uint8_t>) const override { return Kdf::none(); }
  tev::Result<void, Error> decrypt(std::span<std::uint8_t> data, const Kdf& kdf, Passphrase passphrase,
                                   std::span<const std::uint8_t> tag) const override;
  tev::Result<std::optional<Tag>, Error> encrypt(std::span<std::uint8_t> data, const Kdf& kdf,
                                                 Passphrase passphrase) const override;
};

// The ciphers with a key: one mode, one OpenSSL algorithm.
class KeyedCipher : public Cipher {
 public:
  enum class Mode : std::uint8_t { Cbc, Ctr, Gcm, ChaCha20Poly1305 };

  std::string_view debug_name() const final { return debug_name_; }
  std::size_t block_size() const final { return block_size_; }
  std::string_view name() const final { return name_; }
  std::size_t key_len() const { return key_len_; }
  std::size_t iv_len() const { return iv_len_; }
  bool has_tag() const { return mode_ == Mode::Gcm || mode_ == Mode::ChaCha20Poly1305; }
  tev::Result<void, Error> decrypt(std::span<std::uint8_t> data, const Kdf& kdf, Passphrase passphrase,
                                   std::span<const std::uint8_t> tag) const final;

 protected:
  constexpr KeyedCipher(std::string_view debug_name, std::string_view name, std::size_t block_size,
                        std::size_t key_len, std::size_t iv_len, Mode mode, const EVP_CIPHER* (*algorithm)())
      : debug_name_(debug_name),
        name_(name),
        block_size_(block_size),
        key_len_(key_len),
        iv_len_(iv_len),
        mode_(mode),
        algorithm_(algorithm) {}
  ~KeyedCipher() = default;
  const EVP_CIPHER* algorithm() const { return algorithm_(); }

 private:
  std::string_view debug_name_;
  std::string_view name_;
  std::size_t block_size_;
  std::size_t key_len_;  // bytes derived for the key
  std::size_t iv_len_;
  Mode mode_;
  const EVP_CIPHER* (*algorithm_)();
};

namespace internal {
const EVP_CIPHER* aes_128_cbc();
const EVP_CIPHER* aes_192_cbc();
const EVP_CIPHER* aes_256_cbc();
const EVP_CIPHER* aes_128_ctr();
const EVP_CIPHER* aes_192_ctr();
const EVP_CIPHER* aes_256_ctr();
const EVP_CIPHER* aes_128_gcm();
const EVP_CIPHER* aes_256_gcm();
const EVP_CIPHER* chacha20();
const EVP_CIPHER* des_ede3_cbc();
}  // namespace internal

#define TEV_OPENSSH_KEYED_CIPHER(Type, text, block, key, iv, mode, algorithm)                    \
  class Type final : public KeyedCipher {                                                      \
   public:                                                                                     \
    constexpr Type() : KeyedCipher(#Type, text, block, key, iv, Mode::mode, &internal::algorithm) {} \
  };
TEV_OPENSSH_KEYED_CIPHER(Aes128Cbc, "aes128-cbc", 16, 16, 16, Cbc, aes_128_cbc)
TEV_OPENSSH_KEYED_CIPHER(Aes192Cbc, "aes192-cbc", 16, 24, 16, Cbc, aes_192_cbc)
TEV_OPENSSH_KEYED_CIPHER(Aes256Cbc, "aes256-cbc", 16, 32, 16, Cbc, aes_256_cbc)
TEV_OPENSSH_KEYED_CIPHER(Aes128Ctr, "aes128-ctr", 16, 16, 16, Ctr, aes_128_ctr)
TEV_OPENSSH_KEYED_CIPHER(Aes192Ctr, "aes192-ctr", 16, 24, 16, Ctr, aes_192_ctr)
TEV_OPENSSH_KEYED_CIPHER(Aes256Ctr, "aes256-ctr", 16, 32, 16, Ctr, aes_256_ctr)
TEV_OPENSSH_KEYED_CIPHER(Aes128Gcm, "aes128-gcm@openssh.com", 16, 16, 12, Gcm, aes_128_gcm)
// 64 bytes are derived as OpenSSH does; only the first 32 key the cipher.
TEV_OPENSSH_KEYED_CIPHER(Chacha20Poly1305, "chacha20-poly1305@openssh.com", 8, 64, 0, ChaCha20Poly1305, chacha20)
TEV_OPENSSH_KEYED_CIPHER(TripleDesCbc, "3des-cbc", 8, 24, 8, Cbc, des_ede3_cbc)
#undef TEV_OPENSSH_KEYED_CIPHER

// The one cipher that also encrypts (the OpenSSH writer's).
class Aes256Gcm final : public KeyedCipher {
 public:
  constexpr Aes256Gcm()
      : KeyedCipher("Aes256Gcm", "aes256-gcm@openssh.com", 16, 32, 12, Mode::Gcm, &internal::aes_256_gcm) {}
  tev::Result<std::optional<Tag>, Error> encrypt(std::span<std::uint8_t> data, const Kdf& kdf,
                                                 Passphrase passphrase) const override;
};

// The shared instances.
const NoCipher& no_cipher();
const Aes128Cbc& aes128_cbc();
const Aes192Cbc& aes192_cbc();
const Aes256Cbc& aes256_cbc();
const Aes256Gcm& aes256_gcm();
const TripleDesCbc& triple_des_cbc();

// The cipher stored under `name` (exact, case-sensitive), or null.
const Cipher* find_cipher(std::string_view name);
// All eleven, "none" first.
std::span<const Cipher* const> all_ciphers();

}  // namespace tev_openssh_keys::cipher

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_H_
