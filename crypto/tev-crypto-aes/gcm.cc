/*
 * Runs AES-256-GCM through OpenSSL's EVP interface, with the tag placed right behind the
 * ciphertext. Each operation gets its own context from start, either copied from the one keyed in
 * PreparedGcmKey or keyed for that call alone in the _once functions. A sealing or opening helper
 * then uses it up, in place or into a separate output. The stored context is only copied after its
 * setup, which lets threads share it. Failures come back as a null pointer or false.
 */
#include "crypto/tev-crypto-aes/gcm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace tev_crypto_aes::internal {
namespace {

// Lets each early return below release the context, with the key material in it.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// OpenSSL takes lengths as int; longer inputs go in pieces.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// A context ready for one operation: copied from `prepared`, or keyed now.
CtxPtr start(const EVP_CIPHER_CTX* prepared, std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
             bool encrypt) {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  // The upper bound keeps the later cast of the nonce length to int exact.
  if (!ctx || nonce.empty() || nonce.size() > INT_MAX) return nullptr;
  const int enc = encrypt ? 1 : 0;
  if (prepared != nullptr) {
    // The prepared context has GCM's default 12-byte nonce length. Of a longer nonce OpenSSL would
    // read just the first 12 bytes, and it would read past the end of a shorter one.
    if (nonce.size() != 12) return nullptr;
    if (EVP_CIPHER_CTX_copy(ctx.get(), prepared) != 1) return nullptr;
    // Null cipher and key keep those copied from the template. The direction can still change
    // here, since GCM uses the same AES key schedule for sealing and opening.
    if (EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, nullptr, nonce.data(), enc) != 1) return nullptr;
    return ctx;
  }
  if (key.size() != kGcmKeySize) return nullptr;
  // The order matters: the cipher must be set before the nonce length can be, and the length
  // before the nonce is read.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) != 1) return nullptr;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1) {
    return nullptr;
  }
  if (EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data(), enc) != 1) return nullptr;
  return ctx;
}

// Runs the cipher over `in` into `out` (same length; may be the same memory).
bool update(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // 2.5 GiB goes through as 1, 1 and 0.5 GiB. For size 0 the loop makes no call, so an empty
    // span's null pointer never reaches OpenSSL.
    const std::size_t n = std::min(kMaxChunk, size - done);
    int written = 0;
    if (EVP_CipherUpdate(ctx, out + done, &written, in + done, static_cast<int>(n)) != 1) return false;
    if (static_cast<std::size_t>(written) != n) return false;
    done += n;
  }
  return true;
}

// Appends ciphertext and tag after what `out` already holds, and cuts back to that on failure.
// `plaintext` must not point into `out`, because the resize may move its storage.
bool seal_with(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& out) {
  if (ctx == nullptr) return false;
  const std::size_t start_size = out.size();
  out.resize(start_size + plaintext.size() + kGcmTagSize);
  std::uint8_t* dest = out.data() + start_size;
  int final_len = 0;
  // The tag can be fetched only after the final step, which itself writes no bytes in GCM.
  const bool ok = update(ctx, plaintext.data(), dest, plaintext.size()) &&
                  EVP_EncryptFinal_ex(ctx, dest + plaintext.size(), &final_len) == 1 && final_len == 0 &&
                  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize),
                                      dest + plaintext.size()) == 1;
  if (!ok) out.resize(start_size);
  return ok;
}

// Sets `out` only once the tag has matched, so a caller never receives unauthenticated text.
bool open_with(EVP_CIPHER_CTX* ctx, std::span<const std::uint8_t> sealed, tev::SecretBytes& out) {
  if (ctx == nullptr || sealed.size() < kGcmTagSize) return false;
  const std::size_t text_size = sealed.size() - kGcmTagSize;
  std::uint8_t tag[kGcmTagSize];
  std::copy(sealed.end() - kGcmTagSize, sealed.end(), tag);
  // Copies the ciphertext and decrypts the copy in place, leaving the caller's input unchanged.
  tev::SecretBytes plain(sealed.first(text_size));
  int final_len = 0;
  // The final step compares the tag, so it must be set before then; the text is already decrypted
  // at that point but not yet proven.
  const bool ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tag) == 1 &&
                  update(ctx, plain.data(), plain.data(), text_size) &&
                  EVP_DecryptFinal_ex(ctx, plain.data() + text_size, &final_len) == 1 && final_len == 0;
  if (!ok) return false;  // `plain` is wiped on release
  out = std::move(plain);
  return true;
}

bool seal_in_place_with(EVP_CIPHER_CTX* ctx, tev::SecretBytes& buffer) {
  if (ctx == nullptr) return false;
  const std::size_t text_size = buffer.size();
  // Exactly the tag's room: a plain resize may double the capacity, and the
  // whole capacity is touched again when the buffer is wiped.
  buffer.reserve(text_size + kGcmTagSize);
  buffer.resize(text_size + kGcmTagSize);
  // Taken after the growth, which may have moved the storage.
  std::uint8_t* data = buffer.data();
  int final_len = 0;
  // For a 1000-byte text the tag goes to offsets 1000 to 1015. A failure here leaves the buffer at
  // its grown size, with contents that must not be used.
  return update(ctx, data, data, text_size) && EVP_EncryptFinal_ex(ctx, data + text_size, &final_len) == 1 &&
         final_len == 0 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), data + text_size) == 1;
}

bool open_in_place_with(EVP_CIPHER_CTX* ctx, tev::SecretBytes& buffer) {
  if (ctx == nullptr || buffer.size() < kGcmTagSize) return false;
  const std::size_t text_size = buffer.size() - kGcmTagSize;
  std::uint8_t* data = buffer.data();
  int final_len = 0;
  // The update covers just the text, so the tag behind it stays intact.
  const bool ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), data + text_size) == 1 &&
                  update(ctx, data, data, text_size) &&
                  EVP_DecryptFinal_ex(ctx, data + text_size, &final_len) == 1 && final_len == 0;
  if (!ok) {
    // Unauthenticated plain bytes never stay behind.
    OPENSSL_cleanse(data, buffer.size());
    return false;
  }
  // Drops the tag, leaving the plaintext alone.
  buffer.resize(text_size);
  return true;
}

}  // namespace

// Does the key setup once, without a nonce; each operation supplies its own later. Gives null for
// a key of the wrong length.
std::shared_ptr<const PreparedGcmKey> PreparedGcmKey::prepare(std::span<const std::uint8_t> key) {
  if (key.size() != kGcmKeySize) return nullptr;
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nullptr) != 1) return nullptr;
  std::shared_ptr<PreparedGcmKey> out(new PreparedGcmKey());
  // Ownership moves only after the object exists, so a failed allocation above still frees the
  // context.
  out->template_ = ctx.release();
  return out;
}

PreparedGcmKey::~PreparedGcmKey() { EVP_CIPHER_CTX_free(template_); }

bool PreparedGcmKey::seal(std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> plaintext,
                          std::vector<std::uint8_t>& out) const {
  // The temporary context lives until the end of the whole expression, so the raw pointer stays
  // valid during the call; a null one makes the helper return false.
  return seal_with(start(template_, {}, nonce, true).get(), plaintext, out);
}

bool PreparedGcmKey::open(std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> sealed,
                          tev::SecretBytes& out) const {
  return open_with(start(template_, {}, nonce, false).get(), sealed, out);
}

bool PreparedGcmKey::seal_in_place(std::span<const std::uint8_t> nonce, tev::SecretBytes& buffer) const {
  return seal_in_place_with(start(template_, {}, nonce, true).get(), buffer);
}

bool PreparedGcmKey::open_in_place(std::span<const std::uint8_t> nonce, tev::SecretBytes& buffer) const {
  // A buffer too short for a tag is refused before a context is set up, and stays as it was.
  if (buffer.size() < kGcmTagSize) return false;
  return open_in_place_with(start(template_, {}, nonce, false).get(), buffer);
}

// Sets the nonce length itself, so unlike the prepared path it also takes nonces of other sizes,
// such as 16 bytes.
bool open_once_in_place(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                        tev::SecretBytes& buffer) {
  if (buffer.size() < kGcmTagSize) return false;
  return open_in_place_with(start(nullptr, key, nonce, false).get(), buffer);
}

bool seal_once(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
               std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& out) {
  return seal_with(start(nullptr, key, nonce, true).get(), plaintext, out);
}

bool open_once(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
               std::span<const std::uint8_t> sealed, tev::SecretBytes& out) {
  return open_with(start(nullptr, key, nonce, false).get(), sealed, out);
}

}  // namespace tev_crypto_aes::internal
