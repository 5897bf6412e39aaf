#include "ssh/tev-openssh-keys/blowfish.h"

#include "foundation/tev-base/secret.h"

namespace tev_openssh_keys::internal {
namespace {

// The next four bytes of a cyclic stream as a big-endian word.
std::uint32_t stream_word(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= bytes.size()) pos = 0;
    word = (word << 8) | bytes[pos++];
  }
  return word;
}

}  // namespace

Blowfish::~Blowfish() {
  tev::internal::secure_wipe(p_, sizeof p_);
  tev::internal::secure_wipe(s_, sizeof s_);
}

void Blowfish::encipher(std::uint32_t& left, std::uint32_t& right) const {
  std::uint32_t l = left ^ p_[0];
  std::uint32_t r = right;
  for (int i = 1; i <= 16; i += 2) {
    r ^= f(l) ^ p_[i];
    l ^= f(r) ^ p_[i + 1];
  }
  left = r ^ p_[17];
  right = l;
}

void Blowfish::xor_key_into_p(std::span<const std::uint8_t> key) {
  std::size_t pos = 0;
  for (std::uint32_t& word : p_) word ^= stream_word(key, pos);
}

void Blowfish::expand_state(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  xor_key_into_p(key);
  std::size_t pos = 0;
  std::uint32_t l = 0;
  std::uint32_t r = 0;
  auto next = [&](std::uint32_t* out) {
    l ^= stream_word(data, pos);
    r ^= stream_word(data, pos);
    encipher(l, r);
    out[0] = l;
    out[1] = r;
  };
  for (int i = 0; i < 18; i += 2) next(&p_[i]);
  for (int i = 0; i < 1024; i += 2) next(&s_[i]);
}

void Blowfish::expand0_state(std::span<const std::uint8_t> key) {
  xor_key_into_p(key);
  std::uint32_t l = 0;
  std::uint32_t r = 0;
  for (int i = 0; i < 18; i += 2) {
    encipher(l, r);
    p_[i] = l;
    p_[i + 1] = r;
  }
  for (int i = 0; i < 1024; i += 2) {
    encipher(l, r);
    s_[i] = l;
    s_[i + 1] = r;
  }
}

}  // namespace tev_openssh_keys::internal
