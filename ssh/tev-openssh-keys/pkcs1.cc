/*
 * Turns a traditional PEM block into its plain contents. The headers decide whether the block is
 * encrypted, then which cipher and IV apply; decrypt_pkcs1 decrypts with these, drops the two
 * encryption headers and strips the padding. An empty optional passed up from parse_pkcs1_header
 * through get_cipher means "not encrypted" and is not an error.
 */
#include "ssh/tev-openssh-keys/pkcs1.h"

#include <algorithm>

#include "foundation/tev-base/white_space.h"
#include "foundation/tev-encoding/encoding.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"

namespace tev_openssh_keys {
namespace de::private_key::pkcs1 {

// The returned views point into the header values, so the headers must outlive the result.
tev::Result<std::optional<DekInfo>, Error> parse_pkcs1_header(const std::vector<tev_pem::Header>& headers) {
  const bool encrypted = std::any_of(headers.begin(), headers.end(), [](const tev_pem::Header& h) {
    return h.name == "Proc-Type" && tev::trim_white_space(h.value) == "4,ENCRYPTED";
  });
  // A DEK-Info header alone does not make a block encrypted; without the matching Proc-Type it is
  // not even looked at.
  if (!encrypted) return std::optional<DekInfo>();
  const auto dek = std::find_if(headers.begin(), headers.end(),
                                [](const tev_pem::Header& h) { return h.name == "DEK-Info"; });
  if (dek == headers.end()) return tev::Err(Error::invalid_data("Missing DEK-Info"));
  const std::string_view value = tev::trim_white_space(dek->value);
  // Only the bare word counts as unencrypted. "NONE,0011" goes on to the split and reaches
  // get_cipher as the algorithm "NONE" with an IV.
  if (value == "NONE") return std::optional<DekInfo>();
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) return tev::Err(Error::invalid_data("Missing IV"));
  // " AES-128-CBC,0011" gives the algorithm "AES-128-CBC" and the IV "0011". The split is at the
  // first comma and neither half is trimmed again.
  return std::optional<DekInfo>(DekInfo{value.substr(0, comma), value.substr(comma + 1)});
}

tev::Result<std::optional<CipherAndKdf>, Error> get_cipher(const std::vector<tev_pem::Header>& headers) {
  TEV_ASSIGN_OR_RETURN(std::optional<DekInfo> info, parse_pkcs1_header(headers));
  if (!info) return std::optional<CipherAndKdf>();
  const cipher::Cipher* c = nullptr;
  if (info->algorithm == "NONE") {
    c = &cipher::no_cipher();
  } else if (info->algorithm == "AES-128-CBC") {
    c = &cipher::aes128_cbc();
  } else if (info->algorithm == "AES-192-CBC") {
    c = &cipher::aes192_cbc();
  } else if (info->algorithm == "AES-256-CBC") {
    c = &cipher::aes256_cbc();
  } else if (info->algorithm == "DES-EDE3-CBC") {
    c = &cipher::triple_des_cbc();
  } else {
    return tev::Err(Error::unsupported_cipher(info->algorithm));
  }
  // Only the hex form is checked here; an IV of the wrong length for the cipher is refused later,
  // when decrypting.
  auto iv = tev_encoding::from_hex(info->iv);
  if (!iv.has_value()) return tev::Err(Error::invalid_data("Invalid IV hex encoding"));
  return std::optional<CipherAndKdf>(CipherAndKdf{c, cipher::Kdf::pkcs1(iv.value())});
}

}  // namespace de::private_key::pkcs1

tev::Result<tev_pem::Pem, de::Error> PrivateKeyDoc::decrypt_pkcs1(tev_pem::Pem pem, cipher::Passphrase passphrase) {
  TEV_ASSIGN_OR_RETURN(auto cipher_and_kdf, de::private_key::pkcs1::get_cipher(pem.headers));
  if (!cipher_and_kdf) {
    // Even an empty passphrase is refused here, unlike in Reader::read_private_key_doc, which
    // treats it as none.
    if (passphrase.has_value()) return tev::Err(de::Error::decrypting());
    return pem;
  }
  const cipher::Cipher& c = *cipher_and_kdf->cipher;
  TEV_TRY(c.decrypt(pem.contents.span(), cipher_and_kdf->kdf, passphrase, {}).transform_error(de::Error::from_cipher));
  // With these headers gone the block describes itself as unencrypted, so a second pass without a
  // passphrase returns it unchanged.
  std::erase_if(pem.headers, [](const tev_pem::Header& h) { return h.name == "Proc-Type" || h.name == "DEK-Info"; });
  // PKCS#7 padding of the cipher's block size: a wrong passphrase shows here.
  const std::size_t len = pem.contents.size();
  // Keeps len - 1 below from wrapping around.
  if (len == 0) return tev::Err(de::Error::decrypting());
  const std::size_t pad = pem.contents[len - 1];
  // With 48 bytes and 16-byte blocks the last byte may be 1 to 16. If it is 11, the last 11 bytes
  // must all be 11 and 37 bytes remain. The bound also keeps len - pad from going below zero.
  const std::size_t last_block = len % c.block_size() == 0 ? c.block_size() : len % c.block_size();
  if (pad < 1 || pad > last_block) return tev::Err(de::Error::decrypting());
  for (std::size_t i = len - pad; i < len; ++i) {
    if (pem.contents[i] != pad) return tev::Err(de::Error::decrypting());
  }
  // The shorter contents are built in a new buffer first, because the span still points into
  // pem.contents, which the next line replaces.
  tev::SecretBytes plain(pem.contents.span().first(len - pad));
  pem.contents = std::move(plain);
  return pem;
}

}  // namespace tev_openssh_keys
