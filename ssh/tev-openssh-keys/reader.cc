/*
 * Decodes OpenSSH public-key blobs and private-key documents. A Reader is a cursor over borrowed
 * bytes: each read takes from the front of input_, and the larger readers are chains of these
 * reads, so their order is the wire format. Results of the byte and text reads are views into the
 * input, and key material is copied out when a key is built. For a private document the outer part
 * is read first, then the encrypted section is decrypted into its own buffer and read by a second
 * Reader.
 */
#include "ssh/tev-openssh-keys/reader.h"

#include <algorithm>

#include "foundation/tev-base/utf8.h"

namespace tev_openssh_keys::de::reader {
namespace {

constexpr std::string_view kMagic = "openssh-key-v1";
// An exclusive bound: 254 padding bytes are the most that is accepted.
constexpr std::size_t kMaxPadding = 255;

std::string_view as_text(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The four-iterator form compares the lengths too, so a shorter value never equals a longer one
// that starts with it.
bool equal(Bytes a, Bytes b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

Error invalid(std::string_view message) { return Error::invalid_data(message); }

}  // namespace

Error Reader::exhausted() {
  // Dropping the rest makes later reads of one or more bytes fail as well, so nothing is decoded
  // from the middle of a broken field.
  input_ = {};
  return invalid("expected more data, but nothing found");
}

tev::Result<Bytes, Error> Reader::read_bytes(std::size_t n) {
  // Must come before first(n), whose behaviour is undefined when n is larger than the span.
  if (n > input_.size()) return tev::Err(exhausted());
  Bytes out = input_.first(n);
  input_ = input_.subspan(n);
  return out;
}

tev::Result<std::uint32_t, Error> Reader::read_u32() {
  TEV_ASSIGN_OR_RETURN(Bytes b, read_bytes(4));
  // Big-endian: 00 00 00 0B gives 11.
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

tev::Result<Bytes, Error> Reader::read_string() {
  TEV_ASSIGN_OR_RETURN(std::uint32_t len, read_u32());
  // The length comes from the input and may be close to 2^32; read_bytes compares it with what is
  // left before taking anything. 00 00 00 02 61 62 63 yields "ab" and leaves 63.
  return read_bytes(len);
}

tev::Result<std::string_view, Error> Reader::read_str() {
  TEV_ASSIGN_OR_RETURN(Bytes b, read_string());
  if (!tev::is_valid_utf8(as_text(b))) return tev::Err(invalid("invalid utf-8"));
  // The text is a view, valid only as long as the bytes under the reader.
  return as_text(b);
}

Bytes Reader::read_to_end() {
  Bytes out = input_;
  input_ = {};
  return out;
}

tev::Result<cipher::Kdf, Error> Reader::read_kdf() {
  TEV_ASSIGN_OR_RETURN(std::string_view name, read_str());
  // The options string is present for each KDF, so it is read before the name is looked at; for
  // "none" it must be empty.
  TEV_ASSIGN_OR_RETURN(Bytes options, read_string());
  if (name == "none") {
    if (!options.empty()) return tev::Err(invalid("unexpected KDF data"));
    return cipher::Kdf::none();
  }
  if (name != "bcrypt") return tev::Err(Error::unsupported_key_type(name));
  // The bcrypt options are a small message of their own, a salt string and a round count, and must
  // be used up exactly.
  Reader inner(options);
  TEV_ASSIGN_OR_RETURN(Bytes salt, inner.read_string());
  TEV_ASSIGN_OR_RETURN(std::uint32_t rounds, inner.read_u32());
  if (!inner.is_empty()) return tev::Err(invalid("unexpected remaining data"));
  return cipher::Kdf::bcrypt(salt, rounds);
}

tev::Result<Header, Error> Reader::read_header() {
  const auto zero = std::find(input_.begin(), input_.end(), std::uint8_t{0});
  if (zero == input_.end()) return tev::Err(exhausted());
  // The position is worked out before read_bytes moves input_, since it is relative to the old
  // start. The extra byte in the next read consumes the zero that ends the magic.
  const std::size_t magic_len = static_cast<std::size_t>(zero - input_.begin());
  TEV_ASSIGN_OR_RETURN(Bytes magic, read_bytes(magic_len + 1));
  const std::string_view version = as_text(magic.first(magic_len));
  if (!tev::is_valid_utf8(version)) return tev::Err(invalid("invalid utf-8"));
  if (version != kMagic) return tev::Err(invalid("invalid version string"));
  TEV_ASSIGN_OR_RETURN(std::string_view cipher_name, read_str());
  const cipher::Cipher* c = cipher::find_cipher(cipher_name);
  if (c == nullptr) return tev::Err(Error::unsupported_cipher(cipher_name));
  TEV_ASSIGN_OR_RETURN(cipher::Kdf kdf, read_kdf());
  return Header{c, std::move(kdf)};
}

tev::Result<RsaPrivateKey, Error> Reader::read_rsa_private_key() {
  RsaPrivateKey key;
  // The fields carry no names on the wire, so this order alone decides which number is which; iqmp
  // comes before p and q.
  for (tev::SecretBytes* field : {&key.n, &key.e, &key.d, &key.iqmp, &key.p, &key.q}) {
    TEV_ASSIGN_OR_RETURN(Bytes b, read_string());
    *field = tev::SecretBytes(b);
  }
  return key;
}

tev::Result<Ed25519PrivateKey, Error> Reader::read_ed25519_private_key() {
  TEV_ASSIGN_OR_RETURN(Bytes public_key, read_string());
  TEV_ASSIGN_OR_RETURN(Bytes private_key, read_string());
  // The private string is the 32-byte seed followed by a second copy of the public key. Its size
  // is checked first so that subspan(32) below stays in range.
  if (private_key.size() != 64) return tev::Err(invalid("private and public keys aren't 32 bytes each"));
  if (public_key.size() != 32 || !equal(public_key, private_key.subspan(32))) {
    return tev::Err(invalid("both public keys don't match"));
  }
  return Ed25519PrivateKey{{public_key.begin(), public_key.end()}, tev::SecretBytes(private_key.first(32))};
}

tev::Result<PublicKey, Error> Reader::read_public_key() {
  TEV_ASSIGN_OR_RETURN(std::string_view type, read_str());
  if (type == "ssh-ed25519") {
    TEV_ASSIGN_OR_RETURN(Bytes key, read_string());
    return PublicKey(Ed25519PublicKey{{key.begin(), key.end()}});
  }
  if (type == "ssh-rsa") {
    // The blob has e before n, while RsaPublicKey is filled with n first.
    TEV_ASSIGN_OR_RETURN(Bytes e, read_string());
    TEV_ASSIGN_OR_RETURN(Bytes n, read_string());
    return PublicKey(RsaPublicKey{{n.begin(), n.end()}, {e.begin(), e.end()}});
  }
  return tev::Err(Error::unsupported_key_type(type));
}

tev::Result<PublicKey, Error> Reader::with(Bytes blob) {
  Reader reader(blob);
  TEV_ASSIGN_OR_RETURN(PublicKey key, reader.read_public_key());
  // Bytes after the key make the blob invalid, so each accepted blob is exactly one key.
  if (!reader.is_empty()) return tev::Err(invalid("unexpected remaining data"));
  return key;
}

tev::Result<PrivateKeyDoc, Error> Reader::with(Bytes document, cipher::Passphrase passphrase) {
  Reader reader(document);
  return reader.read_private_key_doc(passphrase);
}

namespace {

// Both copies of the public key must be the same key.
tev::Result<void, Error> check_same_key(const PrivateKey& private_key, const PublicKey& blob) {
  if (const auto* rsa = std::get_if<RsaPrivateKey>(&private_key)) {
    const auto* pub = std::get_if<RsaPublicKey>(&blob);
    if (pub == nullptr) return tev::Err(invalid("mismatched keys"));
    if (!equal(rsa->n.span(), pub->n)) return tev::Err(invalid("mismatched modulus for private and public keys"));
    if (!equal(rsa->e.span(), pub->e)) {
      return tev::Err(invalid("mismatched public exponent for private and public keys"));
    }
    return {};
  }
  const auto& ed = std::get<Ed25519PrivateKey>(private_key);
  const auto* pub = std::get_if<Ed25519PublicKey>(&blob);
  if (pub == nullptr) return tev::Err(invalid("mismatched keys"));
  if (ed.public_key != pub->key) return tev::Err(invalid("mismatched public key for private and public keys"));
  return {};
}

}  // namespace

tev::Result<PrivateKeyDoc, Error> Reader::read_private_key_doc(cipher::Passphrase passphrase) {
  // An empty passphrase becomes none, so it can open an unencrypted document and counts as missing
  // for an encrypted one.
  if (passphrase.has_value() && passphrase->empty()) passphrase.reset();
  TEV_ASSIGN_OR_RETURN(Header header, read_header());
  TEV_ASSIGN_OR_RETURN(std::uint32_t key_count, read_u32());
  if (key_count != 1) return tev::Err(invalid("# of keys isn't 1"));
  TEV_ASSIGN_OR_RETURN(Bytes blob, read_string());
  TEV_ASSIGN_OR_RETURN(PublicKey public_key, with(blob));
  TEV_ASSIGN_OR_RETURN(Bytes encrypted, read_string());
  // With 16-byte blocks a section of 40 bytes is refused here, before any key derivation is done.
  if (encrypted.size() % header.cipher->block_size() != 0) return tev::Err(invalid("bad block size"));
  // The authentication tag lies after the encrypted string and outside its length, so all that
  // remains is handed to the cipher.
  const Bytes tag = read_to_end();

  // Decryption works in place and the document is read-only, so it runs on a copy held in a secret
  // buffer.
  tev::SecretBytes section(encrypted);
  TEV_TRY(header.cipher->decrypt(section.span(), header.kdf, passphrase, tag).transform_error(Error::from_cipher));

  Reader inner(section.span());
  if (inner.remaining() < 8) return tev::Err(inner.exhausted());
  TEV_ASSIGN_OR_RETURN(std::uint32_t check1, inner.read_u32());
  TEV_ASSIGN_OR_RETURN(std::uint32_t check2, inner.read_u32());
  // The writer stores the same number twice. Under a wrong key without a tag the two differ except
  // for about 1 chance in 2^32. Testing this before the key type reports a wrong passphrase as
  // Decrypting and not as malformed data.
  if (check1 != check2) return tev::Err(Error::decrypting());
  TEV_ASSIGN_OR_RETURN(std::string_view type, inner.read_str());
  std::optional<PrivateKey> key;
  if (type == "ssh-ed25519") {
    TEV_ASSIGN_OR_RETURN(Ed25519PrivateKey ed, inner.read_ed25519_private_key());
    key.emplace(std::move(ed));
  } else if (type == "ssh-rsa") {
    TEV_ASSIGN_OR_RETURN(RsaPrivateKey rsa, inner.read_rsa_private_key());
    key.emplace(std::move(rsa));
  } else {
    return tev::Err(Error::unsupported_key_type(type));
  }
  TEV_ASSIGN_OR_RETURN(std::string_view comment, inner.read_str());
  const Bytes padding = inner.read_to_end();
  if (padding.size() >= kMaxPadding) return tev::Err(invalid("unexpected padding"));
  for (std::size_t i = 0; i < padding.size(); ++i) {
    // Padding counts up from 1: three bytes left over must be 01 02 03. No padding at all is
    // accepted.
    if (padding[i] != static_cast<std::uint8_t>(i + 1)) return tev::Err(invalid("bad padding"));
  }
  // The public blob sits outside the encrypted section, so it is checked against the decrypted key
  // before the document is returned.
  TEV_TRY(check_same_key(*key, public_key));
  // The comment is still a view into the decrypted section, which is destroyed on return, so it is
  // copied into a string here.
  return PrivateKeyDoc{std::string(comment), std::move(*key)};
}

}  // namespace tev_openssh_keys::de::reader
