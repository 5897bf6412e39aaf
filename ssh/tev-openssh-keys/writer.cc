#include "ssh/tev-openssh-keys/writer.h"

#include <array>

#include "crypto/tev-random/random.h"
#include "foundation/tev-encoding/encoding.h"
#include "ssh/tev-openssh-keys/cipher.h"
#include "ssh/tev-openssh-keys/public_key_doc.h"

namespace tev_openssh_keys {
namespace se {
constexpr std::size_t kLineLen = 70;

namespace {

constexpr std::string_view kMagic{"openssh-key-v1\0", 15};

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  switch (e.kind()) {
    case Error::Kind::InvalidData:
      return tev_log::write_tuple_variant(f, "InvalidData", e.message());
    case Error::Kind::UnsupportedKdf:
      return f.write_str("UnsupportedKdf");
    case Error::Kind::Encrypting:
      break;
  }
  return f.write_str("Encrypting");
}

void Writer::write_u32(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out_.append(b);
}

tev::Result<void, Error> Writer::write_string(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > UINT32_MAX) return tev::Err(Error::invalid_data("failed to convert usize to a u32"));
  write_u32(static_cast<std::uint32_t>(bytes.size()));
  out_.append(bytes);
  return {};
}

tev::Result<void, Error> Writer::write_str(std::string_view text) { return write_string(bytes_of(text)); }

tev::Result<void, Error> Writer::write_mpint(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || (bytes[0] & 0x80) == 0) return write_string(bytes);
  if (bytes.size() >= UINT32_MAX) return tev::Err(Error::invalid_data("failed to convert usize to a u32"));
  write_u32(static_cast<std::uint32_t>(bytes.size() + 1));
  out_.push_back(0);
  out_.append(bytes);
  return {};
}

tev::Result<void, Error> Writer::write_public_key(const PublicKey& key) {
  TEV_TRY(write_str(key_type_name(key)));
  if (const auto* ed = std::get_if<Ed25519PublicKey>(&key)) return write_string(ed->key);
  const auto& rsa = std::get<RsaPublicKey>(key);
  TEV_TRY(write_mpint(rsa.e));
  return write_mpint(rsa.n);
}

tev::Result<void, Error> Writer::write_encoded_public_key(const PublicKey& key) {
  Writer blob;
  TEV_TRY(blob.write_public_key(key));
  return write_string(blob.bytes());
}

tev::Result<void, Error> Writer::write_rsa_private_key(const RsaPrivateKey& key) {
  for (const tev::SecretBytes* v : {&key.n, &key.e, &key.d, &key.iqmp, &key.p, &key.q}) TEV_TRY(write_mpint(v->span()));
  return {};
}

tev::Result<void, Error> Writer::write_ed25519_private_key(const Ed25519PrivateKey& key) {
  TEV_TRY(write_string(key.public_key));
  tev::SecretBytes both(key.seed.span());
  both.append(key.public_key);
  return write_string(both.span());
}

tev::Result<tev::SecretBytes, Error> Writer::private_section(const PrivateKeyDoc& doc, std::uint32_t check_int,
                                                             std::size_t block) {
  Writer section;
  section.write_u32(check_int);
  section.write_u32(check_int);
  TEV_TRY(section.write_str(key_type_name(public_key_of(doc.key))));
  if (const auto* ed = std::get_if<Ed25519PrivateKey>(&doc.key)) {
    TEV_TRY(section.write_ed25519_private_key(*ed));
  } else {
    TEV_TRY(section.write_rsa_private_key(std::get<RsaPrivateKey>(doc.key)));
  }
  TEV_TRY(section.write_str(doc.comment));
  for (std::uint8_t i = 1; section.out_.size() % block != 0; ++i) section.out_.push_back(i);
  return std::move(section).take();
}

tev::Result<void, Error> Writer::write_private_key(const PrivateKeyDoc& doc, std::uint32_t check_int) {
  write_raw(bytes_of(kMagic));
  TEV_TRY(write_str("none"));
  TEV_TRY(write_str("none"));
  TEV_TRY(write_string({}));
  write_u32(1);
  TEV_TRY(write_encoded_public_key(public_key_of(doc.key)));
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes section, private_section(doc, check_int, cipher::no_cipher().block_size()));
  return write_string(section.span());
}

tev::Result<void, Error> Writer::write_private_key(const PrivateKeyDoc& doc, std::uint32_t check_int,
                                                   std::span<const std::uint8_t> passphrase,
                                                   std::span<const std::uint8_t, kSaltLen> salt) {
  const cipher::Aes256Gcm& aes = cipher::aes256_gcm();
  const cipher::Kdf kdf = aes.bcrypt(salt);
  write_raw(bytes_of(kMagic));
  TEV_TRY(write_str(aes.name()));
  TEV_TRY(write_str("bcrypt"));
  Writer options;
  TEV_TRY(options.write_string(salt));
  options.write_u32(std::get<cipher::Kdf::Bcrypt>(kdf.value()).rounds);
  TEV_TRY(write_string(options.bytes()));
  write_u32(1);
  TEV_TRY(write_encoded_public_key(public_key_of(doc.key)));
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes section, private_section(doc, check_int, aes.block_size()));
  auto tag = aes.encrypt(section.span(), kdf, passphrase);
  if (!tag.has_value() || !tag->has_value()) return tev::Err(Error::encrypting());
  TEV_TRY(write_string(section.span()));
  write_raw(**tag);
  return {};
}

}  // namespace se

tev::Result<tev::SecretString, se::Error> PrivateKeyDoc::to_string(std::optional<std::span<const std::uint8_t>> passphrase,
                                                                  std::optional<std::uint32_t> check_int) const {
  if (!check_int) {
    std::array<std::uint8_t, 4> random{};
    if (!tev_random::random_fill(random).has_value()) return tev::Err(se::Error::invalid_data("random source failed"));
    check_int = (std::uint32_t{random[0]} << 24) | (std::uint32_t{random[1]} << 16) | (std::uint32_t{random[2]} << 8) |
                random[3];
  }
  se::Writer writer;
  if (!passphrase) {
    TEV_TRY(writer.write_private_key(*this, *check_int));
  } else {
    if (passphrase->empty()) return tev::Err(se::Error::encrypting());
    std::array<std::uint8_t, se::kSaltLen> salt{};
    if (!tev_random::random_fill(salt).has_value()) return tev::Err(se::Error::encrypting());
    TEV_TRY(writer.write_private_key(*this, *check_int, *passphrase, salt));
  }
  const tev::SecretBytes document = std::move(writer).take();
  std::string body = tev_encoding::base64(document.span(), tev_encoding::Padding::Equals);
  tev::SecretString text;
  text.reserve(body.size() + body.size() / se::kLineLen + 80);
  text.append("-----BEGIN OPENSSH PRIVATE KEY-----\n");
  for (std::size_t i = 0; i < body.size(); i += se::kLineLen) {
    text.append(std::string_view(body).substr(i, se::kLineLen));
    text.push_back('\n');
  }
  text.append("-----END OPENSSH PRIVATE KEY-----\n");
  tev::internal::secure_wipe(body.data(), body.size());
  return text;
}

std::string PublicKeyDoc::to_string() const {
  se::Writer blob;
  // A public key's fields are far below 4 GiB: the blob always fits.
  (void)blob.write_public_key(key);
  std::string line(key_type_name(key));
  line += ' ';
  line += tev_encoding::base64(blob.bytes(), tev_encoding::Padding::Equals);
  if (comment) {
    line += ' ';
    line += *comment;
  }
  return line;
}

}  // namespace tev_openssh_keys
