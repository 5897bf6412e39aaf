#include "ssh/tev-openssh-keys/bcrypt_pbkdf.h"

#include <openssl/sha.h>

#include <algorithm>
#include <array>

#include "foundation/tev-base/secret.h"
#include "ssh/tev-openssh-keys/blowfish.h"

namespace tev_openssh_keys {
namespace {

constexpr std::size_t kHashLen = 32;
using Sha512 = std::array<std::uint8_t, SHA512_DIGEST_LENGTH>;
using HashBlock = std::array<std::uint8_t, kHashLen>;

// The bcrypt hash of bcrypt-pbkdf: Eksblowfish keyed with both digests, then
// 64 encryptions of a fixed text, its words written out little-endian.
void bcrypt_hash(internal::Blowfish& bf, const Sha512& pass, const Sha512& salt, HashBlock& out) {
  static constexpr char kText[] = "OxychromaticBlowfishSwatDynamite";
  bf.reset();
  bf.expand_state(salt, pass);
  for (int i = 0; i < 64; ++i) {
    bf.expand0_state(salt);
    bf.expand0_state(pass);
  }
  std::uint32_t words[8];
  for (int i = 0; i < 8; ++i) {
    words[i] = (std::uint32_t{static_cast<std::uint8_t>(kText[4 * i])} << 24) |
               (std::uint32_t{static_cast<std::uint8_t>(kText[4 * i + 1])} << 16) |
               (std::uint32_t{static_cast<std::uint8_t>(kText[4 * i + 2])} << 8) |
               std::uint32_t{static_cast<std::uint8_t>(kText[4 * i + 3])};
  }
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 8; j += 2) bf.encipher(words[j], words[j + 1]);
  }
  for (int i = 0; i < 8; ++i) {
    out[4 * i] = static_cast<std::uint8_t>(words[i]);
    out[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    out[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 16);
    out[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
  }
  tev::internal::secure_wipe(words, sizeof words);
}

}  // namespace

bool bcrypt_pbkdf(std::span<const std::uint8_t> passphrase, std::span<const std::uint8_t> salt, std::uint32_t rounds,
                  std::span<std::uint8_t> out) {
  if (passphrase.empty() || salt.empty() || rounds == 0 || out.empty() || out.size() > kBcryptPbkdfMaxOutput) {
    tev::internal::secure_wipe(out.data(), out.size());
    return false;
  }
  const std::size_t stride = (out.size() + kHashLen - 1) / kHashLen;
  const std::size_t per_block = (out.size() + stride - 1) / stride;

  Sha512 sha_pass{};
  Sha512 sha_salt{};
  HashBlock hash{};
  HashBlock acc{};
  internal::Blowfish bf;
  SHA512(passphrase.data(), passphrase.size(), sha_pass.data());

  tev::SecretBytes counted_salt(salt);
  counted_salt.resize(salt.size() + 4);
  std::size_t remaining = out.size();
  for (std::uint32_t count = 1; remaining > 0; ++count) {
    counted_salt[salt.size()] = static_cast<std::uint8_t>(count >> 24);
    counted_salt[salt.size() + 1] = static_cast<std::uint8_t>(count >> 16);
    counted_salt[salt.size() + 2] = static_cast<std::uint8_t>(count >> 8);
    counted_salt[salt.size() + 3] = static_cast<std::uint8_t>(count);
    SHA512(counted_salt.data(), counted_salt.size(), sha_salt.data());
    bcrypt_hash(bf, sha_pass, sha_salt, hash);
    acc = hash;
    for (std::uint32_t r = 1; r < rounds; ++r) {
      SHA512(hash.data(), hash.size(), sha_salt.data());
      bcrypt_hash(bf, sha_pass, sha_salt, hash);
      for (std::size_t i = 0; i < kHashLen; ++i) acc[i] ^= hash[i];
    }
    // Byte i of this block goes to position i * stride + (count - 1).
    const std::size_t take = std::min(per_block, remaining);
    std::size_t i = 0;
    for (; i < take; ++i) {
      const std::size_t dest = i * stride + (count - 1);
      if (dest >= out.size()) break;
      out[dest] = acc[i];
    }
    remaining -= i;
  }
  tev::internal::secure_wipe(sha_pass.data(), sha_pass.size());
  tev::internal::secure_wipe(sha_salt.data(), sha_salt.size());
  tev::internal::secure_wipe(hash.data(), hash.size());
  tev::internal::secure_wipe(acc.data(), acc.size());
  return true;
}

}  // namespace tev_openssh_keys
