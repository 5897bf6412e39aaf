#include "ssh/tev-ssh-keys/der_util.h"

#include "crypto/tev-primitives/pkcs8.h"

namespace tev_ssh_keys::internal {
namespace {

namespace der_writer = tev_primitives::io::der_writer;

void write_small_integer(der_writer::Accumulator& out, std::uint8_t value) {
  out.write_byte(kTagInteger);
  out.write_byte(1);
  out.write_byte(value);
}

void write_octets(der_writer::Accumulator& out, std::uint8_t tag, Bytes value) {
  out.write_byte(tag);
  der_writer::write_length(out, value.size());
  out.write_bytes(value);
}

}  // namespace

tev::SecretBytes encode_private_key_info(Bytes algorithm, Bytes private_key, std::optional<Bytes> public_key) {
  tev::SecretBytes out;
  SecretAccumulator acc(out);
  write_tlv(acc, kTagSequence, [&](der_writer::Accumulator& a) {
    write_small_integer(a, public_key ? 1 : 0);
    write_octets(a, kTagSequence, algorithm);
    write_octets(a, kTagOctetString, private_key);
    if (public_key) {
      write_tlv(a, kTagImplicitPublicKey, [&](der_writer::Accumulator& b) {
        b.write_byte(0);  // no unused bits
        b.write_bytes(*public_key);
      });
    }
  });
  return out;
}

tev::SecretBytes encode_rsa_private_key(const RsaNumbers& k) {
  tev::SecretBytes out;
  SecretAccumulator acc(out);
  write_tlv(acc, kTagSequence, [&](der_writer::Accumulator& a) {
    write_small_integer(a, 0);
    for (const tev::SecretBytes* v : {&k.n, &k.e, &k.d, &k.p, &k.q, &k.dp, &k.dq, &k.qinv}) {
      der_writer::write_positive_integer(a, v->span());
    }
  });
  return out;
}

Bytes rsa_encryption_algorithm() { return tev_primitives::pkcs8::RSA_ENCRYPTION_ALG_ID; }
Bytes ed25519_algorithm() { return tev_primitives::pkcs8::ED25519_ALG_ID; }

std::optional<std::string> oid_text(Bytes content) {
  if (content.empty()) return std::nullopt;
  std::string text;
  bool first = true;
  std::uint64_t arc = 0;
  bool in_arc = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const std::uint8_t b = content[i];
    if (!in_arc && b == 0x80) return std::nullopt;  // non-minimal
    if (arc > (UINT64_MAX >> 7)) return std::nullopt;
    arc = (arc << 7) | (b & 0x7F);
    in_arc = true;
    if (b & 0x80) continue;
    if (first) {
      const std::uint64_t top = arc < 40 ? 0 : arc < 80 ? 1 : 2;
      text = std::to_string(top) + "." + std::to_string(arc - 40 * top);
      first = false;
    } else {
      text += "." + std::to_string(arc);
    }
    arc = 0;
    in_arc = false;
  }
  if (in_arc) return std::nullopt;  // cut short
  return text;
}

std::optional<Bytes> read_oid(tev_primitives::io::Reader& reader) {
  auto tlv = tev_primitives::io::der::read_tag_and_get_value(reader);
  if (!tlv.has_value() || tlv->tag != 0x06) return std::nullopt;
  return tlv->value;
}

}  // namespace tev_ssh_keys::internal
