// The public half of an SSH private key: its authorized-keys line and its
// SHA-256 fingerprint. Not secret.
#ifndef TEV_SSH_TEV_SSH_KEYS_PUBLIC_KEY_H_
#define TEV_SSH_TEV_SSH_KEYS_PUBLIC_KEY_H_

#include <string>

#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/public_key_doc.h"

namespace tev_ssh_keys {

namespace private_key {
class PrivateKey;
}  // namespace private_key

namespace public_key {

class PublicKey {
 public:
  // Ed25519: the key the document's seed gives; RSA: n and e as minimal
  // big-endian bytes. Cannot fail for a key made by PrivateKey.
  static PublicKey construct(const private_key::PrivateKey& key);

  // "SHA256:" and the unpadded Base64 of the blob's SHA-256 digest (43 characters).
  std::string fingerprint() const;
  // "ssh-ed25519 <Base64>" or "ssh-rsa <Base64>", padded, no comment, no line end.
  std::string to_string() const { return doc_.to_string(); }
  const tev_openssh_keys::PublicKeyDoc& doc() const { return doc_; }

  friend bool operator==(const PublicKey&, const PublicKey&) = default;

 private:
  explicit PublicKey(tev_openssh_keys::PublicKey key) : doc_{std::move(key), std::nullopt} {}
  tev_openssh_keys::PublicKeyDoc doc_;
};

// Display: the authorized-keys line.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, const PublicKey& key) { return f.write_str(key.to_string()); }

}  // namespace public_key
}  // namespace tev_ssh_keys

#endif  // TEV_SSH_TEV_SSH_KEYS_PUBLIC_KEY_H_
