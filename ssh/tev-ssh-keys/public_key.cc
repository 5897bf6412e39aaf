/*
 * Derives the public half of a stored private key and names it by hash. construct() parses the
 * key's PKCS#8 document again, picks the Ed25519 or RSA reader by key type and keeps just the
 * public fields; fingerprint() serialises those fields into the OpenSSH blob and hashes it. A
 * stored document that does not parse breaks an invariant of PrivateKey, so it panics rather than
 * returning an error.
 */
#include "ssh/tev-ssh-keys/public_key.h"

#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"
#include "crypto/tev-crypto/helpers.h"
#include "crypto/tev-primitives/rsa_key_pair.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/panic.h"
#include "ssh/tev-openssh-keys/writer.h"
#include "ssh/tev-ssh-keys/private_key.h"

namespace tev_ssh_keys::public_key {

PublicKey PublicKey::construct(const private_key::PrivateKey& key) {
  if (key.key_type() == private_key::SshKeyType::Ed25519) {
    auto pair = tev_crypto_ec::ed25519_from_patched_pkcs8(key.document());
    if (!pair.has_value()) tev_log::forward_panic(tev_log::LoggableString("stored Ed25519 key does not read"));
    const auto pub = pair->public_key();
    return PublicKey(tev_openssh_keys::Ed25519PublicKey{{pub.begin(), pub.end()}});
  }
  // Every type but Ed25519 lands here, so a new key type needs its own branch above.
  auto pair = tev_primitives::rsa::keypair::RsaKeyPair::from_pkcs8(key.document());
  if (!pair.has_value()) tev_log::forward_panic(tev_log::LoggableString("stored RSA key does not read"));
  const auto& pub = pair->public_key();
  return PublicKey(tev_openssh_keys::RsaPublicKey{pub.n_be_bytes(), pub.e_be_bytes()});
}

std::string PublicKey::fingerprint() const {
  tev_openssh_keys::se::Writer blob;
  (void)blob.write_public_key(doc_.key);  // a public key's fields always fit
  return "SHA256:" + tev_encoding::base64(tev_crypto::digest::sha256(blob.bytes()));
}

}  // namespace tev_ssh_keys::public_key
