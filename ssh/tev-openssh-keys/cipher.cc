#include "ssh/tev-openssh-keys/cipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <memory>

#include "ssh/tev-openssh-keys/bcrypt_pbkdf.h"

namespace tev_openssh_keys::cipher {

namespace internal {
const EVP_CIPHER* aes_128_cbc() { return EVP_aes_128_cbc(); }
const EVP_CIPHER* aes_192_cbc() { return EVP_aes_192_cbc(); }
const EVP_CIPHER* aes_256_cbc() { return EVP_aes_256_cbc(); }
const EVP_CIPHER* aes_128_ctr() { return EVP_aes_128_ctr(); }
const EVP_CIPHER* aes_192_ctr() { return EVP_aes_192_ctr(); }
const EVP_CIPHER* aes_256_ctr() { return EVP_aes_256_ctr(); }
const EVP_CIPHER* aes_128_gcm() { return EVP_aes_128_gcm(); }
const EVP_CIPHER* aes_256_gcm() { return EVP_aes_256_gcm(); }
const EVP_CIPHER* chacha20() { return EVP_chacha20(); }
const EVP_CIPHER* des_ede3_cbc() { return EVP_des_ede3_cbc(); }
}  // namespace internal

namespace {

constinit const NoCipher kNoCipher;
constinit const Aes128Cbc kAes128Cbc;
constinit const Aes192Cbc kAes192Cbc;
constinit const Aes256Cbc kAes256Cbc;
constinit const Aes128Ctr kAes128Ctr;
constinit const Aes192Ctr kAes192Ctr;
constinit const Aes256Ctr kAes256Ctr;
constinit const Aes128Gcm kAes128Gcm;
constinit const Aes256Gcm kAes256Gcm;
constinit const Chacha20Poly1305 kChacha20Poly1305;
constinit const TripleDesCbc kTripleDesCbc;

constexpr const Cipher* kAll[] = {&kNoCipher,  &kAes128Cbc, &kAes192Cbc, &kAes256Cbc,
                                  &kAes128Ctr, &kAes192Ctr, &kAes256Ctr, &kAes128Gcm,
                                  &kAes256Gcm, &kChacha20Poly1305, &kTripleDesCbc};

bool has_passphrase(Passphrase passphrase) { return passphrase.has_value() && !passphrase->empty(); }

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// OpenSSL takes lengths as int; key sections are far below that, larger
// input is refused rather than truncated.
bool fits_int(std::size_t n) { return n <= static_cast<std::size_t>(INT32_MAX); }

// Runs an unpadded cipher over `data` in place (the modes without a tag).
bool transform_in_place(const EVP_CIPHER* algorithm, bool encrypt, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) {
  if (!fits_int(data.size())) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), algorithm, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                        encrypt ? 1 : 0) != 1) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int out_len = 0;
  if (!data.empty() &&
      EVP_CipherUpdate(ctx.get(), data.data(), &out_len, data.data(), static_cast<int>(data.size())) != 1) {
    return false;
  }
  int final_len = 0;
  if (EVP_CipherFinal_ex(ctx.get(), data.data() + out_len, &final_len) != 1) return false;
  return static_cast<std::size_t>(out_len + final_len) == data.size();
}

tev::Result<void, Error> decrypt_cbc_cipher(const EVP_CIPHER* algorithm, std::size_t block_size,
                                            std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                            std::span<std::uint8_t> data) {
  if (data.size() % block_size != 0) return tev::Err(Error::decrypting());
  if (!transform_in_place(algorithm, false, key, iv, data)) return tev::Err(Error::decrypting());
  return {};
}

// OpenSSL's CTR mode counts with the whole 128-bit block, as OpenSSH does.
tev::Result<void, Error> decrypt_ctr_cipher(const EVP_CIPHER* algorithm, std::span<const std::uint8_t> key,
                                            std::span<const std::uint8_t> iv, std::span<std::uint8_t> data) {
  if (!transform_in_place(algorithm, false, key, iv, data)) return tev::Err(Error::decrypting());
  return {};
}

// GCM with empty associated data. Decrypting checks `tag`; encrypting writes it.
bool gcm_in_place(const EVP_CIPHER* algorithm, bool encrypt, std::span<const std::uint8_t> key,
                  std::span<const std::uint8_t> nonce, std::span<std::uint8_t> data, std::span<std::uint8_t> tag) {
  if (!fits_int(data.size()) || tag.size() != kTagLen) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), algorithm, nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
      EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data(), -1) != 1) {
    return false;
  }
  int out_len = 0;
  if (!data.empty() &&
      EVP_CipherUpdate(ctx.get(), data.data(), &out_len, data.data(), static_cast<int>(data.size())) != 1) {
    return false;
  }
  if (!encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1) return false;
  int final_len = 0;
  if (EVP_CipherFinal_ex(ctx.get(), data.data() + out_len, &final_len) != 1) return false;
  if (encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1) return false;
  return true;
}

tev::Result<void, Error> decrypt_aes_gcm_cipher(const EVP_CIPHER* algorithm, std::span<const std::uint8_t> key,
                                                std::span<const std::uint8_t> nonce, std::span<std::uint8_t> data,
                                                std::span<const std::uint8_t> tag) {
  if (tag.size() != kTagLen) return tev::Err(Error::decrypting());
  // Decryption happens into a copy so that nothing of an unauthenticated
  // plaintext is left in `data`.
  tev::SecretBytes work(data);
  Tag expected{};
  std::copy(tag.begin(), tag.end(), expected.begin());
  if (!gcm_in_place(algorithm, false, key, nonce, work.span(), expected)) return tev::Err(Error::decrypting());
  std::copy(work.span().begin(), work.span().end(), data.begin());
  return {};
}

// ChaCha20 with a 64-bit zero nonce and a 64-bit block counter, started at
// `block`: OpenSSL's IV is the 32-bit little-endian counter and a 96-bit
// nonce, so the counter's high half and the nonce are zero here.
bool chacha20_from_block(std::span<const std::uint8_t> key, std::uint32_t block, std::span<std::uint8_t> data) {
  std::uint8_t iv[16] = {};
  iv[0] = static_cast<std::uint8_t>(block);
  iv[1] = static_cast<std::uint8_t>(block >> 8);
  iv[2] = static_cast<std::uint8_t>(block >> 16);
  iv[3] = static_cast<std::uint8_t>(block >> 24);
  return transform_in_place(EVP_chacha20(), true, key, iv, data);
}

bool poly1305(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message, Tag& out) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
  if (mac == nullptr) return false;
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  std::size_t out_len = 0;
  const bool ok = ctx != nullptr && EVP_MAC_init(ctx, key.data(), key.size(), nullptr) == 1 &&
                  EVP_MAC_update(ctx, message.data(), message.size()) == 1 &&
                  EVP_MAC_final(ctx, out.data(), &out_len, out.size()) == 1 && out_len == kTagLen;
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  return ok;
}

// OpenSSH's ChaCha20-Poly1305 for a key section: sequence number 0, no length
// field. The Poly1305 key is keystream block 0; the tag is checked before
// anything is decrypted, with the keystream from block 1.
tev::Result<void, Error> decrypt_with_tag(std::span<const std::uint8_t> key, std::span<std::uint8_t> data,
                                          std::span<const std::uint8_t> tag) {
  if (tag.size() != kTagLen) return tev::Err(Error::decrypting());
  tev::SecretBytes poly_key(32);
  Tag computed{};
  if (!chacha20_from_block(key, 0, poly_key.span()) || !poly1305(poly_key.span(), data, computed)) {
    return tev::Err(Error::decrypting());
  }
  if (CRYPTO_memcmp(computed.data(), tag.data(), kTagLen) != 0) return tev::Err(Error::decrypting());
  if (!chacha20_from_block(key, 1, data)) return tev::Err(Error::decrypting());
  return {};
}

// D1 = MD5(passphrase, salt), Di+1 = MD5(Di, passphrase, salt); the key is
// their concatenation cut to `key_len` (EVP_BytesToKey, one iteration).
bool md5_bytes_to_key(std::span<const std::uint8_t> passphrase, std::span<const std::uint8_t> salt,
                      std::span<std::uint8_t> key) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) return false;
  std::uint8_t digest[16];
  std::size_t have = 0;
  bool ok = true;
  for (bool first = true; ok && have < key.size(); first = false) {
    unsigned int len = 0;
    ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
         (first || EVP_DigestUpdate(ctx, digest, sizeof digest) == 1) &&
         EVP_DigestUpdate(ctx, passphrase.data(), passphrase.size()) == 1 &&
         EVP_DigestUpdate(ctx, salt.data(), salt.size()) == 1 && EVP_DigestFinal_ex(ctx, digest, &len) == 1 &&
         len == sizeof digest;
    if (!ok) break;
    const std::size_t take = std::min(sizeof digest, key.size() - have);
    std::copy(digest, digest + take, key.begin() + static_cast<std::ptrdiff_t>(have));
    have += take;
  }
  tev::internal::secure_wipe(digest, sizeof digest);
  EVP_MD_CTX_free(ctx);
  return ok;
}

// The derived key and IV of a keyed cipher, split.
struct KeyAndIv {
  tev::SecretBytes bytes;
  std::size_t key_len;
  std::span<const std::uint8_t> key() const { return bytes.span().first(key_len); }
  std::span<const std::uint8_t> iv() const { return bytes.span().subspan(key_len); }
};

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const Kdf& kdf) {
  if (const auto* b = std::get_if<Kdf::Bcrypt>(&kdf.value())) {
    return tev_log::write_struct_variant(f, "Bcrypt", tev_log::Field{"rounds", b->rounds});
  }
  return f.write_str(kdf.is_none() ? "None" : "Pkcs1");
}

tev::Result<tev::SecretBytes, Error> Kdf::derive_key(Passphrase passphrase, std::size_t key_len,
                                                     std::size_t iv_len) const {
  if (is_none()) return tev::Err(Error::invalid_data("expected kdf"));
  if (!passphrase.has_value()) return tev::Err(Error::decrypting());
  if (const auto* b = std::get_if<Bcrypt>(&value_)) {
    tev::SecretBytes out(key_len + iv_len);
    if (!bcrypt_pbkdf(*passphrase, b->salt, b->rounds, out.span())) {
      return tev::Err(Error::invalid_data("failed to derive decryption key and iv"));
    }
    return out;
  }
  const auto& iv = std::get<Pkcs1>(value_).iv;
  if (iv.size() != iv_len || iv.size() < 8) return tev::Err(Error::invalid_data("Invalid IV"));
  tev::SecretBytes out(key_len + iv_len);
  if (!md5_bytes_to_key(*passphrase, std::span(iv).first(8), out.span().first(key_len))) {
    return tev::Err(Error::decrypting());
  }
  std::copy(iv.begin(), iv.end(), out.span().begin() + static_cast<std::ptrdiff_t>(key_len));
  return out;
}

tev::Result<std::optional<Tag>, Error> Cipher::encrypt(std::span<std::uint8_t>, const Kdf& kdf,
                                                       Passphrase passphrase) const {
  if (!has_passphrase(passphrase) && !kdf.is_none()) return tev::Err(Error::encrypting());
  return tev::Err(Error::not_implemented());
}

tev::Result<void, Error> NoCipher::decrypt(std::span<std::uint8_t>, const Kdf& kdf, Passphrase passphrase,
                                           std::span<const std::uint8_t> tag) const {
  if (!tag.empty()) return tev::Err(Error::invalid_data("Unexpected authenticated data"));
  if (passphrase.has_value()) return tev::Err(Error::decrypting());
  if (!kdf.is_none()) return tev::Err(Error::invalid_data("unexpected kdf when cipher is none"));
  return {};
}

tev::Result<std::optional<Tag>, Error> NoCipher::encrypt(std::span<std::uint8_t>, const Kdf& kdf,
                                                         Passphrase passphrase) const {
  if (!has_passphrase(passphrase) && !kdf.is_none()) return tev::Err(Error::encrypting());
  return std::optional<Tag>();
}

tev::Result<void, Error> KeyedCipher::decrypt(std::span<std::uint8_t> data, const Kdf& kdf, Passphrase passphrase,
                                              std::span<const std::uint8_t> tag) const {
  if (!has_tag() && !tag.empty()) return tev::Err(Error::invalid_data("Unexpected authenticated data"));
  if (has_tag() && tag.empty()) return tev::Err(Error::invalid_data("Missing authenticated data"));
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes derived, kdf.derive_key(passphrase, key_len_, iv_len_));
  const KeyAndIv k{std::move(derived), key_len_};
  switch (mode_) {
    case Mode::Cbc:
      return decrypt_cbc_cipher(algorithm(), block_size_, k.key(), k.iv(), data);
    case Mode::Ctr:
      return decrypt_ctr_cipher(algorithm(), k.key(), k.iv(), data);
    case Mode::Gcm:
      return decrypt_aes_gcm_cipher(algorithm(), k.key(), k.iv(), data, tag);
    case Mode::ChaCha20Poly1305:
      break;
  }
  return decrypt_with_tag(k.key().first(32), data, tag);
}

tev::Result<std::optional<Tag>, Error> Aes256Gcm::encrypt(std::span<std::uint8_t> data, const Kdf& kdf,
                                                          Passphrase passphrase) const {
  if (!has_passphrase(passphrase) && !kdf.is_none()) return tev::Err(Error::encrypting());
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes derived, kdf.derive_key(passphrase, key_len(), iv_len()));
  const KeyAndIv k{std::move(derived), key_len()};
  Tag tag{};
  if (!gcm_in_place(algorithm(), true, k.key(), k.iv(), data, tag)) return tev::Err(Error::encrypting());
  return std::optional<Tag>(tag);
}

const NoCipher& no_cipher() { return kNoCipher; }
const Aes128Cbc& aes128_cbc() { return kAes128Cbc; }
const Aes192Cbc& aes192_cbc() { return kAes192Cbc; }
const Aes256Cbc& aes256_cbc() { return kAes256Cbc; }
const Aes256Gcm& aes256_gcm() { return kAes256Gcm; }
const TripleDesCbc& triple_des_cbc() { return kTripleDesCbc; }

const Cipher* find_cipher(std::string_view name) {
  for (const Cipher* c : kAll) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

std::span<const Cipher* const> all_ciphers() { return kAll; }

}  // namespace tev_openssh_keys::cipher
