// The Blowfish state with the expensive key schedule of bcrypt (Eksblowfish),
// as bcrypt-pbkdf uses it. Internal to this component.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_BLOWFISH_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_BLOWFISH_H_

#include <cstdint>
#include <span>

namespace tev_openssh_keys::internal {

class Blowfish {
 public:
  // The initial state (the digits of pi, blowfish_init.cc).
  Blowfish() { reset(); }
  ~Blowfish();
  Blowfish(const Blowfish&) = delete;
  Blowfish& operator=(const Blowfish&) = delete;

  void reset();
  // The salted key schedule: the key XORed into P, then P and the S-boxes
  // replaced by encryptions that also mix in the salt (data), both read as a
  // cyclic big-endian word stream.
  void expand_state(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  // The same without salt.
  void expand0_state(std::span<const std::uint8_t> key);
  // Encrypts one 64-bit block given as two words.
  void encipher(std::uint32_t& left, std::uint32_t& right) const;

 private:
  std::uint32_t f(std::uint32_t x) const {
    return ((s_[x >> 24] + s_[0x100 | ((x >> 16) & 0xFF)]) ^ s_[0x200 | ((x >> 8) & 0xFF)]) + s_[0x300 | (x & 0xFF)];
  }
  void xor_key_into_p(std::span<const std::uint8_t> key);

  std::uint32_t p_[18];
  std::uint32_t s_[1024];
};

}  // namespace tev_openssh_keys::internal

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_BLOWFISH_H_
