// What an SSH private key stored in an item field reveals about itself: its
// public key line, its fingerprint and the kind of key. The item model keeps
// it beside the field's private key text; host records and secret references
// read it.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_TYPES_SSH_KEY_METADATA_H_
#define TEV_MODEL_TEV_MODEL_ITEM_TYPES_SSH_KEY_METADATA_H_

#include <cstdint>
#include <string>

namespace tev_model_item_types {

// RSA with its modulus length in bits, or Ed25519. The three common RSA
// lengths have kinds of their own; any other length is kept as its number.
class SshKeyType {
 public:
  enum class Kind : std::uint8_t { Rsa2048, Rsa3072, Rsa4096, RsaOther, Ed25519 };

  static constexpr SshKeyType ed25519() { return SshKeyType(Kind::Ed25519, 0); }
  static constexpr SshKeyType rsa(std::uint16_t bits) {
    switch (bits) {
      case 2048: return SshKeyType(Kind::Rsa2048, bits);
      case 3072: return SshKeyType(Kind::Rsa3072, bits);
      case 4096: return SshKeyType(Kind::Rsa4096, bits);
      default: return SshKeyType(Kind::RsaOther, bits);
    }
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool is_rsa() const { return kind_ != Kind::Ed25519; }
  // The RSA modulus length in bits; 0 for Ed25519.
  constexpr std::uint16_t rsa_bits() const { return bits_; }

  friend constexpr bool operator==(SshKeyType, SshKeyType) = default;

 private:
  constexpr SshKeyType(Kind kind, std::uint16_t bits) : kind_(kind), bits_(bits) {}
  Kind kind_;
  std::uint16_t bits_;
};

struct SshKeyMetadata {
  std::string private_key;
  std::string public_key;   // the authorized-keys line
  std::string fingerprint;  // "SHA256:..."
  SshKeyType key_type = SshKeyType::ed25519();

  friend bool operator==(const SshKeyMetadata&, const SshKeyMetadata&) = default;
};

}  // namespace tev_model_item_types

#endif  // TEV_MODEL_TEV_MODEL_ITEM_TYPES_SSH_KEY_METADATA_H_
