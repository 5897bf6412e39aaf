#include "ssh/tev-ssh-keys/private_key.h"

#include <string>

#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"
#include "crypto/tev-primitives/ed25519.h"
#include "crypto/tev-primitives/rsa_key_pair.h"
#include "foundation/tev-base/utf8.h"
#include "ssh/tev-openssh-keys/pkcs1.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-ssh-keys/der_util.h"
#include "ssh/tev-ssh-keys/encrypted_pkcs8.h"
#include "ssh/tev-ssh-keys/key_format.h"
#include "ssh/tev-ssh-keys/rsa_numbers.h"

namespace tev_ssh_keys::private_key {
namespace {

using Bytes = std::span<const std::uint8_t>;
constexpr std::string_view kEd25519Oid = "1.3.101.112";
constexpr std::string_view kRsaEncryptionOid = "1.2.840.113549.1.1.1";
constexpr std::size_t kEd25519KeyLen = 32;

Error pkcs8_error() { return Error::invalid_key("error parsing pkcs8"); }
Error ed25519_error() { return Error::invalid_key("invalid ED25519 key"); }

std::optional<Bytes> passphrase_bytes(std::optional<std::string_view> passphrase) {
  if (!passphrase.has_value() || passphrase->empty()) return std::nullopt;
  return Bytes(reinterpret_cast<const std::uint8_t*>(passphrase->data()), passphrase->size());
}

// A PrivateKeyInfo as the standard reader accepts it (the primitives' 85-byte
// Ed25519 form rewritten to the 83-byte one), in a wiping buffer.
tev::Result<tev::SecretBytes, Error> standard_pkcs8(Bytes der) {
  auto doc = tev_crypto_ec::from_primitives_pkcs8<tev_crypto_ec::PrivateKeyDocument>(der);
  if (!doc.has_value()) return tev::Err(pkcs8_error());
  return tev::SecretBytes(doc->as_bytes());
}

tev::Result<PrivateKey, Error> from_open_ssh(const tev_pem::Pem& pem, std::optional<Bytes> passphrase) {
  auto doc = tev_openssh_keys::PrivateKeyDoc::parse(pem.contents.span(), passphrase);
  if (!doc.has_value()) return tev::Err(Error::from_de(doc.error()));
  if (const auto* ed = std::get_if<tev_openssh_keys::Ed25519PrivateKey>(&doc->key)) {
    TEV_ASSIGN_OR_RETURN(tev::SecretBytes pkcs8,
                         PrivateKey::create_ed25519_private_key_doc(ed->seed.span(), Bytes(ed->public_key)));
    return PrivateKey::from_ed25519(pkcs8.span());
  }
  const auto& rsa = std::get<tev_openssh_keys::RsaPrivateKey>(doc->key);
  auto pkcs8 = internal::rsa_pkcs8_from_numbers(rsa.n.span(), rsa.e.span(), rsa.d.span(), rsa.p.span(), rsa.q.span());
  if (!pkcs8.has_value()) {
    if (pkcs8.error() == internal::RsaFromNumbersError::TooLarge) return tev::Err(Error::plain(Error::Kind::RsaKeyTooLarge));
    return tev::Err(Error::invalid_key("Failed to parse OpenSSH private key"));
  }
  return PrivateKey::from_rsa(pkcs8->span());
}

tev::Result<PrivateKey, Error> from_pkcs8_block(const tev_pem::Pem& pem, bool encrypted,
                                                std::optional<Bytes> passphrase) {
  if (!encrypted) {
    if (passphrase.has_value()) return tev::Err(Error::decrypting());
    TEV_ASSIGN_OR_RETURN(tev::SecretBytes doc, standard_pkcs8(pem.contents.span()));
    return PrivateKey::parse_pkcs8(doc.span());
  }
  if (!passphrase.has_value()) return tev::Err(Error::decrypting());
  auto plain = internal::decrypt_encrypted_private_key_info(pem.contents.span(), *passphrase);
  if (!plain.has_value()) {
    if (plain.error() == internal::EncryptedPkcs8Error::NotEncryptedPrivateKeyInfo) return tev::Err(pkcs8_error());
    return tev::Err(Error::decrypting());
  }
  // Plaintext that is no PrivateKeyInfo came from a wrong passphrase whose
  // padding happened to check (one time in 256).
  auto doc = standard_pkcs8(plain->span());
  if (!doc.has_value()) return tev::Err(Error::decrypting());
  return PrivateKey::parse_pkcs8(doc->span());
}

tev::Result<PrivateKey, Error> from_pkcs1_block(const tev_pem::Pem& pem, Pkcs1KeyType type,
                                                std::optional<Bytes> passphrase) {
  if (type == Pkcs1KeyType::Ec || type == Pkcs1KeyType::Dsa) return tev::Err(Error::unsupported_key_format(pem.label));
  auto cipher = tev_openssh_keys::de::private_key::pkcs1::get_cipher(pem.headers);
  const bool encrypted = cipher.has_value() && cipher->has_value();
  tev_pem::Pem copy{pem.label, pem.headers, pem.contents.clone()};
  auto decrypted = tev_openssh_keys::PrivateKeyDoc::decrypt_pkcs1(std::move(copy), passphrase);
  if (!decrypted.has_value()) return tev::Err(Error::from_de(decrypted.error()));
  const Bytes raw = decrypted->contents.span();
  if (type == Pkcs1KeyType::Rsa) {
    auto pkcs8 = internal::rsa_pkcs8_from_pkcs1(raw);
    if (!pkcs8.has_value() && pkcs8.error() == internal::RsaFromNumbersError::TooLarge) {
      return tev::Err(Error::plain(Error::Kind::RsaKeyTooLarge));
    }
    // As with PKCS#8: an encrypted body that does not read means a wrong passphrase.
    if (!pkcs8.has_value()) return tev::Err(encrypted ? Error::decrypting() : Error::invalid_key("error parsing pkcs1"));
    return PrivateKey::from_rsa(pkcs8->span());
  }
  if (raw.size() < kEd25519KeyLen) return tev::Err(Error::invalid_key("invalid ED25519 private key length"));
  std::optional<Bytes> public_key;
  if (raw.size() == 2 * kEd25519KeyLen) {
    public_key = raw.subspan(kEd25519KeyLen);
  } else if (raw.size() != kEd25519KeyLen) {
    return tev::Err(Error::invalid_key("invalid ED25519 public key length"));
  }
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes pkcs8,
                       PrivateKey::create_ed25519_private_key_doc(raw.first(kEd25519KeyLen), public_key));
  return PrivateKey::from_ed25519(pkcs8.span());
}

}  // namespace

std::string_view key_type_name(SshKeyType type) {
  switch (type) {
    case SshKeyType::Rsa2048:
      return "Rsa2048";
    case SshKeyType::Rsa3072:
      return "Rsa3072";
    case SshKeyType::Rsa4096:
      return "Rsa4096";
    case SshKeyType::Ed25519:
      break;
  }
  return "Ed25519";
}

tev::Result<SshKeyType, Error> rsa_key_type(std::size_t bits) {
  const std::size_t rounded = (bits + 7) / 8 * 8;
  if (rounded == 2048) return SshKeyType::Rsa2048;
  if (rounded == 3072) return SshKeyType::Rsa3072;
  if (rounded == 4096) return SshKeyType::Rsa4096;
  return tev::Err(Error::unsupported_key_type(std::to_string(rounded) + "-bit RSA"));
}

tev::Result<PrivateKey, Error> PrivateKey::from_pem(Bytes pem, std::optional<std::string_view> passphrase) {
  const std::string_view text(reinterpret_cast<const char*>(pem.data()), pem.size());
  if (!tev::is_valid_utf8(text)) return tev::Err(Error::invalid_key("invalid utf-8"));
  TEV_ASSIGN_OR_RETURN(ParsedPem parsed, PrivateKeyPem::parse_ssh_private_key(text));
  return from_parsed_pem(parsed.pem, passphrase);
}

tev::Result<PrivateKey, Error> PrivateKey::from_parsed_pem(const tev_pem::Pem& pem,
                                                           std::optional<std::string_view> passphrase) {
  const std::optional<Bytes> pass = passphrase_bytes(passphrase);
  TEV_ASSIGN_OR_RETURN(KeyFormat format, PrivateKeyPem::key_format(pem));
  switch (format.kind) {
    case KeyFormat::Kind::OpenSsh:
      return from_open_ssh(pem, pass);
    case KeyFormat::Kind::Pkcs8:
      return from_pkcs8_block(pem, format.encrypted, pass);
    case KeyFormat::Kind::Pkcs1:
      break;
  }
  return from_pkcs1_block(pem, format.pkcs1_type, pass);
}

tev::Result<PrivateKey, Error> PrivateKey::parse_pkcs8(Bytes pkcs8) {
  auto info = tev_crypto_ec::read_private_key_info(pkcs8);
  if (!info.has_value()) return tev::Err(pkcs8_error());
  tev_primitives::io::Reader reader(info->algorithm);
  auto oid = internal::read_oid(reader);
  auto text = oid ? internal::oid_text(*oid) : std::nullopt;
  if (!text) return tev::Err(pkcs8_error());
  if (*text == kEd25519Oid) return from_ed25519(pkcs8);
  if (*text == kRsaEncryptionOid) return from_rsa(pkcs8);
  return tev::Err(Error::unsupported_key_type(*text));
}

tev::Result<PrivateKey, Error> PrivateKey::from_ed25519(Bytes pkcs8) {
  auto converted = tev_crypto_ec::less_safe_patched_ed25519_pkcs8_to_primitives(pkcs8);
  auto key_pair = tev_primitives::ed25519::Ed25519KeyPair::from_pkcs8_maybe_unchecked(
      converted ? Bytes(*converted) : pkcs8);
  if (converted) tev::internal::secure_wipe(converted->data(), converted->size());
  if (!key_pair.has_value()) return tev::Err(ed25519_error());
  auto info = tev_crypto_ec::read_private_key_info(pkcs8);
  if (!info.has_value()) return tev::Err(pkcs8_error());
  tev::SecretBytes stored = info->public_key
                                ? tev::SecretBytes(pkcs8)
                                : internal::encode_private_key_info(info->algorithm, info->private_key,
                                                                    Bytes(key_pair->public_key()));
  // The kept public key must be the seed's own.
  if (!tev_crypto_ec::ed25519_from_patched_pkcs8(stored.span()).has_value()) return tev::Err(ed25519_error());
  return PrivateKey(std::move(stored), SshKeyType::Ed25519);
}

tev::Result<PrivateKey, Error> PrivateKey::from_rsa(Bytes pkcs8) {
  auto info = tev_crypto_ec::read_private_key_info(pkcs8);
  if (!info.has_value()) return tev::Err(pkcs8_error());
  tev::SecretBytes stored = info->public_key
                                ? internal::encode_private_key_info(info->algorithm, info->private_key, std::nullopt)
                                : tev::SecretBytes(pkcs8);
  auto key_pair = tev_primitives::rsa::keypair::signing::RsaKeyPair::from_pkcs8(stored.span());
  if (!key_pair.has_value()) return tev::Err(Error::from_key_rejected(key_pair.error()));
  // d and the CRT exponents, which the import does not judge, must agree too.
  auto stored_info = tev_crypto_ec::read_private_key_info(stored.span());
  if (!stored_info.has_value() || !internal::rsa_private_key_consistent(stored_info->private_key)) {
    return tev::Err(Error::plain(Error::Kind::RsaKeyRejected));
  }
  TEV_ASSIGN_OR_RETURN(SshKeyType type, rsa_key_type(key_pair->key_pair().public_key().n_bits()));
  return PrivateKey(std::move(stored), type);
}

public_key::PublicKey PrivateKey::public_key() const { return public_key::PublicKey::construct(*this); }

tev::Result<tev::SecretString, Error> PrivateKey::to_openssh_pem(std::optional<std::string_view> passphrase,
                                                                 std::optional<std::uint32_t> check_int) const {
  auto info = tev_crypto_ec::read_private_key_info(document());
  if (!info.has_value()) return tev::Err(pkcs8_error());
  std::optional<tev_openssh_keys::PrivateKeyDoc> doc;
  if (key_type_ == SshKeyType::Ed25519) {
    if (info->private_key.size() != 2 + kEd25519KeyLen) return tev::Err(Error::invalid_key("invalid private key length"));
    if (!info->public_key) return tev::Err(Error::invalid_key("missing public key"));
    doc.emplace(tev_openssh_keys::PrivateKeyDoc{
        "", tev_openssh_keys::Ed25519PrivateKey{{info->public_key->begin(), info->public_key->end()},
                                                tev::SecretBytes(info->private_key.subspan(2))}});
  } else {
    internal::OpenSshRsaNumbers numbers;
    internal::RsaNumbersError error{};
    if (!internal::rsa_numbers_from_pkcs8(document(), numbers, error)) {
      switch (error) {
        case internal::RsaNumbersError::NotRsa:
          return tev::Err(Error::invalid_key("unable to convert to RsaPrivateKey"));
        case internal::RsaNumbersError::MissingPrimes:
          return tev::Err(Error::invalid_key("<2 primes found for the private key"));
        case internal::RsaNumbersError::NoCoefficient:
          break;
      }
      return tev::Err(Error::invalid_key("unable to calculate coefficient"));
    }
    doc.emplace(tev_openssh_keys::PrivateKeyDoc{
        "", tev_openssh_keys::RsaPrivateKey{std::move(numbers.n), std::move(numbers.e), std::move(numbers.d),
                                            std::move(numbers.p), std::move(numbers.q), std::move(numbers.iqmp)}});
  }
  std::optional<Bytes> pass;
  if (passphrase) pass = Bytes(reinterpret_cast<const std::uint8_t*>(passphrase->data()), passphrase->size());
  auto text = doc->to_string(pass, check_int);
  if (!text.has_value()) return tev::Err(Error::from_se(text.error()));
  return std::move(text).value();
}

tev::Result<tev::SecretBytes, Error> PrivateKey::create_ed25519_private_key_doc(Bytes seed,
                                                                                std::optional<Bytes> public_key) {
  if (seed.size() != kEd25519KeyLen) return tev::Err(pkcs8_error());
  tev::SecretBytes private_key;
  private_key.reserve(2 + kEd25519KeyLen);
  private_key.push_back(0x04);
  private_key.push_back(static_cast<std::uint8_t>(kEd25519KeyLen));
  private_key.append(seed);
  return internal::encode_private_key_info(internal::ed25519_algorithm(), private_key.span(), public_key);
}

}  // namespace tev_ssh_keys::private_key
