/*
 * Makes RSA-shaped numbers of a chosen width with OpenSSL's BIGNUM and encodes them by hand as
 * OpenSSH, PKCS#1 or PKCS#8 text. The number maker picks two factors by formula, multiplies them,
 * and either computes the private values or fills them with a pattern. The result is plain
 * big-endian byte vectors, which the SSH and DER writers turn into documents, adding a sign byte
 * where needed. PEM armour comes from the shared block helper. Big-number failures are thrown as
 * exceptions.
 */
#include "ssh/tev-ssh-testing/wide_rsa.h"

#include <openssl/bn.h>

#include <memory>
#include <stdexcept>

#include "ssh/tev-ssh-testing/key_forms.h"

namespace tev_ssh_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

Bn bn() {
  Bn b(BN_new());
  if (!b) throw std::runtime_error("BN_new");
  return b;
}

// For the calls passed through here, OpenSSL returns 1 on success.
void ok(int r) {
  if (r != 1) throw std::runtime_error("big-number arithmetic failed");
}

// Zero has no bytes in this form and gives an empty vector; the integer writers below accept that.
Bytes bytes(const BIGNUM* b) {
  Bytes out(static_cast<std::size_t>(BN_num_bytes(b)));
  BN_bn2bin(b, out.data());
  return out;
}

// 3 * 2^(bits - 2) + offset, then up by 2 until `e` does not divide it minus one.
Bn half_number(std::size_t bits, unsigned offset, const BIGNUM* e, BN_CTX* ctx) {
  Bn x = bn(), r = bn();
  ok(BN_set_word(x.get(), 3));
  // The number starts with binary 11, so it has exactly the asked width: 32 bits give 0xC0000000
  // before the offset.
  ok(BN_lshift(x.get(), x.get(), static_cast<int>(bits - 2)));
  ok(BN_add_word(x.get(), offset));
  // Each round tests x - 1 and then restores x. An odd offset and steps of 2 keep x odd.
  for (;;) {
    ok(BN_sub_word(x.get(), 1));
    ok(BN_mod(r.get(), x.get(), e, ctx));
    ok(BN_add_word(x.get(), 1));
    if (!BN_is_zero(r.get())) return x;
    ok(BN_add_word(x.get(), 2));
  }
}

// A filler of `bits` bits: 0xA5 bytes under a set top bit.
Bytes filler(std::size_t bits) {
  Bytes out((bits + 7) / 8, 0xA5);
  // The position of the highest wanted bit in the first byte. For 63 bits there are 8 bytes and
  // top is 6, so the first byte is 0x40 | 0x25 = 0x65.
  const unsigned top = static_cast<unsigned>((bits - 1) % 8);
  out[0] = static_cast<std::uint8_t>((1u << top) | (0xA5u & ((1u << top) - 1)));
  return out;
}

// Big-endian, as SSH lengths are; only the low 32 bits of v are written.
void put_u32(Bytes& out, std::size_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_string(Bytes& out, const Bytes& s) {
  put_u32(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}
void put_string(Bytes& out, std::string_view s) { put_string(out, Bytes(s.begin(), s.end())); }
// An mpint: a zero byte in front when the top bit is set.
void put_mpint(Bytes& out, const Bytes& magnitude) {
  // Without the zero byte the value would read as negative. The length counts it: the magnitude 80
  // is written as 00 00 00 02 00 80.
  if (!magnitude.empty() && (magnitude[0] & 0x80) != 0) {
    put_u32(out, magnitude.size() + 1);
    out.push_back(0);
    out.insert(out.end(), magnitude.begin(), magnitude.end());
  } else {
    put_string(out, magnitude);
  }
}

Bytes openssh_document(const WideRsaNumbers& k) {
  // The explicit length 15 keeps the terminating zero byte, which belongs to the magic; a view
  // made from the literal alone would stop before it.
  const std::string_view magic("openssh-key-v1\0", 15);
  Bytes doc(magic.begin(), magic.end());
  // Room for n twice, d once, and qinv, p and q at half width each: about 4.5 times the size of n,
  // plus the small fields.
  doc.reserve(5 * k.n.size() + 256);
  // Cipher, key derivation and its options, in the form for an unencrypted key, followed by the
  // number of keys.
  put_string(doc, "none");
  put_string(doc, "none");
  put_string(doc, "");
  put_u32(doc, 1);
  Bytes blob;
  put_string(blob, "ssh-rsa");
  put_mpint(blob, k.e);
  put_mpint(blob, k.n);
  put_string(doc, blob);
  Bytes section;
  // The same check value twice: readers compare the two to notice a wrong passphrase, so they must
  // stay equal.
  put_u32(section, 0x01020304);
  put_u32(section, 0x01020304);
  put_string(section, "ssh-rsa");
  // OpenSSH order, with qinv before the factors and no dp or dq. The PKCS#1 writer below needs a
  // different order.
  for (const Bytes* b : {&k.n, &k.e, &k.d, &k.qinv, &k.p, &k.q}) put_mpint(section, *b);
  put_string(section, "wide");
  // Padding bytes count 1, 2, 3 up to a multiple of 8, so a section of 61 bytes gets 01 02 03 and
  // an aligned one gets none.
  for (std::uint8_t pad = 1; section.size() % 8 != 0; ++pad) section.push_back(pad);
  put_string(doc, section);
  return doc;
}

// Lengths below 128 take one byte. Longer ones take a count byte and then the length in as few
// bytes as possible: 291 is written as 82 01 23.
Bytes tlv(std::uint8_t tag, const Bytes& content) {
  Bytes out;
  out.reserve(content.size() + 10);
  out.push_back(tag);
  const std::size_t len = content.size();
  if (len < 0x80) {
    out.push_back(static_cast<std::uint8_t>(len));
  } else {
    int count = 0;
    for (std::size_t v = len; v != 0; v >>= 8) ++count;
    out.push_back(static_cast<std::uint8_t>(0x80 | count));
    for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(len >> (8 * i)));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes der_integer(const Bytes& magnitude) {
  Bytes content;
  // DER integers are signed and never empty: an empty magnitude becomes 02 01 00, which also
  // serves as version 0, and 80 becomes 02 02 00 80.
  if (magnitude.empty() || (magnitude[0] & 0x80) != 0) content.push_back(0);
  content.insert(content.end(), magnitude.begin(), magnitude.end());
  return tlv(0x02, content);
}

Bytes rsa_private_key_der(const WideRsaNumbers& k) {
  Bytes body = der_integer({});
  for (const Bytes* b : {&k.n, &k.e, &k.d, &k.p, &k.q, &k.dp, &k.dq, &k.qinv}) {
    const Bytes i = der_integer(*b);
    body.insert(body.end(), i.begin(), i.end());
  }
  return tlv(0x30, body);
}

Bytes private_key_info_der(const WideRsaNumbers& k) {
  // version 0, rsaEncryption with NULL parameters, the RSAPrivateKey.
  Bytes body = der_integer({});
  const Bytes algorithm{0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x01, 0x01, 0x05, 0x00};
  body.insert(body.end(), algorithm.begin(), algorithm.end());
  // PKCS#8 carries the whole PKCS#1 structure as the content of an octet string.
  const Bytes key = tlv(0x04, rsa_private_key_der(k));
  body.insert(body.end(), key.begin(), key.end());
  return tlv(0x30, body);
}

}  // namespace

WideRsaNumbers wide_rsa_numbers(std::size_t n_bits, bool consistent) {
  // The width must be even to split into two equal halves. The lower bound keeps each half at 32
  // bits or more, wider than e and enough for the shift by half - 4.
  if (n_bits < 64 || n_bits % 2 != 0) throw std::invalid_argument("n_bits");
  const std::size_t half = n_bits / 2;
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  Bn e = bn();
  ok(BN_set_word(e.get(), 65537));
  // q = 3 * 2^(half - 2) + ..., p a little larger (the larger factor comes
  // first, as key writers put it): p * q has exactly n_bits bits.
  Bn q = half_number(half, 1, e.get(), ctx.get());
  Bn p = half_number(half, 3, e.get(), ctx.get());
  // Adding 2^(half - 4) lifts p to about 13/16 of 2^half while q stays near 12/16. Their product
  // is about 0.61 of 2^n_bits, above one half, so no bit is lost. For 64 bits, p is 0xD0000003 and
  // q is 0xC0000001.
  Bn step = bn();
  ok(BN_one(step.get()));
  ok(BN_lshift(step.get(), step.get(), static_cast<int>(half - 4)));
  ok(BN_add(p.get(), p.get(), step.get()));
  Bn n = bn();
  ok(BN_mul(n.get(), p.get(), q.get(), ctx.get()));
  if (static_cast<std::size_t>(BN_num_bits(n.get())) != n_bits) throw std::logic_error("width");

  WideRsaNumbers out;
  out.n = bytes(n.get());
  out.e = bytes(e.get());
  out.p = bytes(p.get());
  out.q = bytes(q.get());
  if (!consistent) {
    // One bit narrower than n, p and q, so the fillers stay below them. Returning here skips the
    // inverses, the costly part at large widths.
    out.d = filler(n_bits - 1);
    out.dp = out.dq = out.qinv = filler(half - 1);
    return out;
  }
  // gcd(p, q) = 1 and e prime to p - 1 and q - 1, so every inverse below exists.
  Bn p1 = bn(), q1 = bn(), g = bn(), lambda = bn(), d = bn(), dp = bn(), dq = bn();
  ok(BN_sub(p1.get(), p.get(), BN_value_one()));
  ok(BN_sub(q1.get(), q.get(), BN_value_one()));
  ok(BN_gcd(g.get(), p1.get(), q1.get(), ctx.get()));
  ok(BN_mul(lambda.get(), p1.get(), q1.get(), ctx.get()));
  // Dividing by the gcd turns the product into the least common multiple of p - 1 and q - 1, the
  // modulus for d.
  ok(BN_div(lambda.get(), nullptr, lambda.get(), g.get(), ctx.get()));
  if (BN_mod_inverse(d.get(), e.get(), lambda.get(), ctx.get()) == nullptr) throw std::logic_error("d");
  // With a null first argument OpenSSL allocates the result, and the unique_ptr takes ownership of
  // it.
  Bn qinv(BN_mod_inverse(nullptr, q.get(), p.get(), ctx.get()));
  if (!qinv) throw std::logic_error("qinv");
  ok(BN_mod(dp.get(), d.get(), p1.get(), ctx.get()));
  ok(BN_mod(dq.get(), d.get(), q1.get(), ctx.get()));
  out.d = bytes(d.get());
  out.dp = bytes(dp.get());
  out.dq = bytes(dq.get());
  out.qinv = bytes(qinv.get());
  return out;
}

std::string_view wide_rsa_form_name(WideRsaForm form) {
  switch (form) {
    case WideRsaForm::OpenSsh:
      return "OpenSSH";
    case WideRsaForm::Pkcs1:
      return "PKCS#1";
    case WideRsaForm::Pkcs8:
      break;
  }
  // Placed after the switch so that every path returns a value; Pkcs8 gets here through its break.
  return "PKCS#8";
}

std::string wide_rsa_pem(const WideRsaNumbers& numbers, WideRsaForm form) {
  switch (form) {
    case WideRsaForm::OpenSsh:
      return pem_block("OPENSSH PRIVATE KEY", openssh_document(numbers));
    case WideRsaForm::Pkcs1:
      return pem_block("RSA PRIVATE KEY", rsa_private_key_der(numbers));
    case WideRsaForm::Pkcs8:
      break;
  }
  return pem_block("PRIVATE KEY", private_key_info_der(numbers));
}

}  // namespace tev_ssh_testing
