#include "ssh/tev-ssh-keys/encrypted_pkcs8.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "crypto/tev-primitives/der.h"
#include "ssh/tev-ssh-keys/der_util.h"

namespace tev_ssh_keys::internal {
namespace {

namespace io = tev_primitives::io;
using Tag = io::der::Tag;

struct Scheme {
  enum class Kdf { Pbkdf2, Scrypt } kdf = Kdf::Pbkdf2;
  Bytes salt;
  std::uint64_t iterations = 0;  // PBKDF2
  std::uint64_t n = 0, r = 0, p = 0;  // scrypt
  std::optional<std::uint64_t> key_length;
  const EVP_MD* prf = nullptr;
  const EVP_CIPHER* cipher = nullptr;
  Bytes iv;
};

using Fail = tev::Err<EncryptedPkcs8Error>;
const Fail kDecrypting{EncryptedPkcs8Error::Decrypting};

std::optional<std::uint64_t> read_u64(io::Reader& r) {
  auto magnitude = io::der::nonnegative_integer(r, 0);
  if (!magnitude.has_value() || magnitude->size() > 8) return std::nullopt;
  std::uint64_t v = 0;
  for (std::uint8_t b : *magnitude) v = (v << 8) | b;
  return v;
}

// An AlgorithmIdentifier's OID text and its parameters (the rest of its content).
struct AlgorithmId {
  std::string oid;
  Bytes params;
};
std::optional<AlgorithmId> read_algorithm(io::Reader& r) {
  auto body = io::der::expect_tag_and_get_value(r, Tag::kSequence);
  if (!body.has_value()) return std::nullopt;
  io::Reader inner(*body);
  auto oid = read_oid(inner);
  if (!oid) return std::nullopt;
  auto text = oid_text(*oid);
  if (!text) return std::nullopt;
  return AlgorithmId{*text, inner.read_bytes_to_end()};
}

// NULL parameters or none.
bool null_or_absent(Bytes params) {
  return params.empty() || (params.size() == 2 && params[0] == 0x05 && params[1] == 0x00);
}

const EVP_MD* prf_digest(const std::string& oid) {
  if (oid == "1.2.840.113549.2.7") return EVP_sha1();
  if (oid == "1.2.840.113549.2.8") return EVP_sha224();
  if (oid == "1.2.840.113549.2.9") return EVP_sha256();
  if (oid == "1.2.840.113549.2.10") return EVP_sha384();
  if (oid == "1.2.840.113549.2.11") return EVP_sha512();
  return nullptr;
}

const EVP_CIPHER* cbc_cipher(const std::string& oid) {
  if (oid == "2.16.840.1.101.3.4.1.2") return EVP_aes_128_cbc();
  if (oid == "2.16.840.1.101.3.4.1.22") return EVP_aes_192_cbc();
  if (oid == "2.16.840.1.101.3.4.1.42") return EVP_aes_256_cbc();
  if (oid == "1.2.840.113549.3.7") return EVP_des_ede3_cbc();
  return nullptr;
}

// PBKDF2-params ::= SEQUENCE { salt OCTET STRING, iterationCount INTEGER,
//   keyLength INTEGER OPTIONAL, prf AlgorithmIdentifier DEFAULT hmacWithSHA1 }
bool read_pbkdf2(Bytes params, Scheme& s) {
  io::Reader outer(params);
  auto body = io::der::expect_tag_and_get_value(outer, Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return false;
  io::Reader r(*body);
  auto salt = io::der::expect_tag_and_get_value(r, Tag::kOctetString);
  auto iterations = salt.has_value() ? read_u64(r) : std::nullopt;
  if (!iterations) return false;
  s.kdf = Scheme::Kdf::Pbkdf2;
  s.salt = *salt;
  s.iterations = *iterations;
  if (r.peek(0x02)) {
    s.key_length = read_u64(r);
    if (!s.key_length) return false;
  }
  s.prf = EVP_sha1();
  if (!r.at_end()) {
    auto prf = read_algorithm(r);
    if (!prf || !null_or_absent(prf->params)) return false;
    s.prf = prf_digest(prf->oid);
  }
  return s.prf != nullptr && r.at_end();
}

// scrypt-params ::= SEQUENCE { salt OCTET STRING, costParameter INTEGER,
//   blockSize INTEGER, parallelizationParameter INTEGER, keyLength INTEGER OPTIONAL }
bool read_scrypt(Bytes params, Scheme& s) {
  io::Reader outer(params);
  auto body = io::der::expect_tag_and_get_value(outer, Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return false;
  io::Reader r(*body);
  auto salt = io::der::expect_tag_and_get_value(r, Tag::kOctetString);
  if (!salt.has_value()) return false;
  auto n = read_u64(r);
  auto block = n ? read_u64(r) : std::nullopt;
  auto parallel = block ? read_u64(r) : std::nullopt;
  if (!parallel) return false;
  s.kdf = Scheme::Kdf::Scrypt;
  s.salt = *salt;
  s.n = *n;
  s.r = *block;
  s.p = *parallel;
  if (!r.at_end()) {
    s.key_length = read_u64(r);
    if (!s.key_length) return false;
  }
  return r.at_end();
}

// PBES2-params ::= SEQUENCE { keyDerivationFunc AlgorithmIdentifier, encryptionScheme AlgorithmIdentifier }
bool read_pbes2(Bytes params, Scheme& s) {
  io::Reader outer(params);
  auto body = io::der::expect_tag_and_get_value(outer, Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return false;
  io::Reader r(*body);
  auto kdf = read_algorithm(r);
  auto enc = kdf ? read_algorithm(r) : std::nullopt;
  if (!enc || !r.at_end()) return false;
  if (kdf->oid == "1.2.840.113549.1.5.12") {
    if (!read_pbkdf2(kdf->params, s)) return false;
  } else if (kdf->oid == "1.3.6.1.4.1.11591.4.11") {
    if (!read_scrypt(kdf->params, s)) return false;
  } else {
    return false;
  }
  s.cipher = cbc_cipher(enc->oid);
  if (s.cipher == nullptr) return false;
  io::Reader iv_reader(enc->params);
  auto iv = io::der::expect_tag_and_get_value(iv_reader, Tag::kOctetString);
  if (!iv.has_value() || !iv_reader.at_end()) return false;
  s.iv = *iv;
  return s.iv.size() == static_cast<std::size_t>(EVP_CIPHER_get_iv_length(s.cipher));
}

bool derive(const Scheme& s, Bytes passphrase, tev::SecretBytes& key) {
  if (s.kdf == Scheme::Kdf::Pbkdf2) {
    if (s.iterations == 0 || s.iterations > INT_MAX) return false;
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(passphrase.data()), static_cast<int>(passphrase.size()),
                             s.salt.data(), static_cast<int>(s.salt.size()), static_cast<int>(s.iterations), s.prf,
                             static_cast<int>(key.size()), key.data()) == 1;
  }
  // The memory bound is OpenSSL's default (maxmem 0: 32 MiB).
  return EVP_PBE_scrypt(reinterpret_cast<const char*>(passphrase.data()), passphrase.size(), s.salt.data(),
                        s.salt.size(), s.n, s.r, s.p, 0, key.data(), key.size()) == 1;
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

tev::Result<tev::SecretBytes, EncryptedPkcs8Error> decrypt_encrypted_private_key_info(Bytes der, Bytes passphrase) {
  io::Reader outer(der);
  auto body = io::der::expect_tag_and_get_value(outer, Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return Fail(EncryptedPkcs8Error::NotEncryptedPrivateKeyInfo);
  io::Reader r(*body);
  auto algorithm = read_algorithm(r);
  if (!algorithm) return Fail(EncryptedPkcs8Error::NotEncryptedPrivateKeyInfo);
  auto data = io::der::expect_tag_and_get_value(r, Tag::kOctetString);
  if (!data.has_value() || !r.at_end()) return Fail(EncryptedPkcs8Error::NotEncryptedPrivateKeyInfo);

  Scheme scheme;
  if (algorithm->oid != "1.2.840.113549.1.5.13" || !read_pbes2(algorithm->params, scheme)) return kDecrypting;
  const auto key_len = static_cast<std::size_t>(EVP_CIPHER_get_key_length(scheme.cipher));
  if (scheme.key_length && *scheme.key_length != key_len) return kDecrypting;
  if (data->size() > INT_MAX) return kDecrypting;
  tev::SecretBytes key(key_len);
  if (!derive(scheme, passphrase, key)) return kDecrypting;

  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  tev::SecretBytes plain(data->size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(scheme.cipher)));
  int len = 0;
  int final_len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), scheme.cipher, nullptr, key.data(), scheme.iv.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &len, data->data(), static_cast<int>(data->size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + len, &final_len) != 1) {
    return kDecrypting;
  }
  tev::SecretBytes out(plain.span().first(static_cast<std::size_t>(len + final_len)));
  return out;
}

}  // namespace tev_ssh_keys::internal
