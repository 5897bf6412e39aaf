// Runs the secret-dependent operations with their secret inputs marked
// undefined for valgrind's memcheck. Memcheck reports any conditional jump or
// memory address computed from undefined data, so a clean run shows that no
// branch or address depends on the secrets. The few verdicts that are
// released on purpose go through limb::declassify, which this program points
// at VALGRIND_MAKE_MEM_DEFINED.
//
// Usage: valgrind --error-exitcode=3 tev_primitives_ct_check [--leak]
// With --leak it also branches on a secret, to show that the harness notices.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/montgomery.h"
#include "crypto/tev-primitives/oaep.h"
#include "crypto/tev-primitives/rsa_key_pair.h"

#include "crypto/tev-primitives/ct/ct_harness.h"

namespace {

using namespace tev_primitives;
using namespace tev_primitives::arithmetic::bigint;
using limb::Limb;

using ct_harness::check;
using ct_harness::rng;

std::vector<std::uint8_t> odd_modulus_bytes(std::size_t len) {
  std::vector<std::uint8_t> b(len);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng()());
  b[0] |= 0x80;
  b[len - 1] |= 1;
  return b;
}

template <class M>
Elem<M, Unencoded> random_elem(const Modulus<M>& m) {
  LimbVector v(m.width(), 0);
  for (auto& l : v) l = rng()();
  v[m.width() - 1] = 0;  // below m (whose top limb is non-zero)
  return Elem<M, Unencoded>(BoxedLimbs<M>(std::move(v)));
}

template <class M, class E>
void mark_secret(Elem<M, E>& e) {
  TEV_SECRET(e.data(), e.width() * sizeof(Limb));
}

template <class M, class E>
std::vector<Limb> released(const Elem<M, E>& e) {
  std::vector<Limb> v(e.limbs().begin(), e.limbs().end());
  TEV_PUBLIC(v.data(), v.size() * sizeof(Limb));
  return v;
}

// The windowed exponentiation with a secret base and a secret exponent, on
// the RSA prime widths and one width that is no multiple of 8.
void exponentiation(std::size_t bytes) {
  auto m = Modulus<P>::from_be_bytes_with_bit_length(odd_modulus_bytes(bytes));
  if (!m) std::abort();
  const Modulus<P>& p = m->first;
  std::vector<std::uint8_t> e_bytes(bytes);
  for (auto& x : e_bytes) x = static_cast<std::uint8_t>(rng()());
  e_bytes[0] = 0x3F;
  e_bytes[bytes - 1] |= 1;
  auto exponent = PrivateExponent<P>::from_be_bytes_padded(e_bytes, p);
  if (!exponent) std::abort();
  Elem<P, Unencoded> base = random_elem(p);

  // Reference with public values.
  auto expected = elem_exp_consttime(elem_to_montgomery(base.clone(), p), *exponent, p);

  TEV_SECRET(const_cast<Limb*>(exponent->data()), exponent->width() * sizeof(Limb));
  mark_secret(base);
  Elem<P, R> base_r = elem_to_montgomery(std::move(base), p);
  auto result = elem_exp_consttime(std::move(base_r), *exponent, p);
  if (!result || !expected) std::abort();
  check(released(*result) == released(*expected), "exponentiation");
  TEV_PUBLIC(const_cast<Limb*>(exponent->data()), exponent->width() * sizeof(Limb));
}

// The exponentiation with an exponent of a caller-fixed limb count wider than
// the modulus (69 limbs over a 4096-bit modulus), secret base and exponent.
void wide_exponentiation() {
  auto m = Modulus<N>::from_be_bytes_with_bit_length(odd_modulus_bytes(512));
  if (!m) std::abort();
  const Modulus<N>& n = m->first;
  LimbVector e(69, 0);
  for (auto& l : e) l = rng()();
  Elem<N, Unencoded> base = random_elem(n);
  auto expected = elem_exp_consttime_fixed_width(elem_to_montgomery(base.clone(), n), std::span<const Limb>(e), n);
  TEV_SECRET(e.data(), e.size() * sizeof(Limb));
  mark_secret(base);
  auto result = elem_exp_consttime_fixed_width(elem_to_montgomery(std::move(base), n), std::span<const Limb>(e), n);
  if (!result || !expected) std::abort();
  check(released(*result) == released(*expected), "wide exponentiation");
}

// Gathering with a secret index, on a width the gather kernel takes and on
// one it leaves to the portable loop.
void table_selection() {
  for (std::size_t n : {std::size_t{16}, std::size_t{5}}) {
    std::vector<Limb> table(32 * n);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = rng()();
    for (Limb index = 0; index < 32; ++index) {
      Limb secret_index = index;
      TEV_SECRET(&secret_index, sizeof(secret_index));
      std::vector<Limb> r(n);
      arithmetic::montgomery::bn_gather5(r.data(), n, table.data(), secret_index);
      TEV_PUBLIC(r.data(), n * sizeof(Limb));
      for (std::size_t j = 0; j < n; ++j) check(r[j] == table[32 * j + index], "gather");
    }
  }
}

// Inverse modulo a prime (2^255 - 19) with a secret input, and its check.
void inversion() {
  std::vector<std::uint8_t> p_bytes(32, 0xFF);
  p_bytes[0] = 0x7F;
  p_bytes[31] = 0xED;
  auto m = Modulus<P>::from_be_bytes_with_bit_length(p_bytes);
  if (!m) std::abort();
  const Modulus<P>& p = m->first;
  Elem<P, Unencoded> a = random_elem(p);
  mark_secret(a);
  Elem<P, R> a_r = elem_to_montgomery(std::move(a), p);
  auto inv = elem_inverse_consttime(a_r.clone(), p);
  if (!inv) std::abort();
  auto verified = verify_inverses_consttime(a_r, std::move(inv).value(), p);
  bool ok = verified.has_value();
  TEV_PUBLIC(&ok, sizeof(ok));
  check(ok, "inverse");
}

// The modular helpers on secret operands.
void limb_helpers() {
  auto m = Modulus<N>::from_be_bytes_with_bit_length(odd_modulus_bytes(256));
  if (!m) std::abort();
  const Modulus<N>& n = m->first;
  Elem<N, Unencoded> a = random_elem(n);
  Elem<N, Unencoded> b = random_elem(n);
  mark_secret(a);
  mark_secret(b);
  Elem<N, Unencoded> s = elem_add(a.clone(), b, n);
  Elem<N, Unencoded> d = elem_sub(std::move(s), b, n);
  Elem<N, Unencoded> r = elem_reduced_once(d, n);
  Limb equal = limb::LIMBS_equal(r.data(), a.data(), r.width());
  Limb less = limb::LIMBS_less_than(a.data(), n.limbs(), n.width());
  Limb shifted[32];
  limb::LIMBS_shl_mod(shifted, a.data(), n.limbs(), n.width());
  TEV_PUBLIC(&equal, sizeof(equal));
  TEV_PUBLIC(&less, sizeof(less));
  check(equal != 0 && less != 0, "add, sub, reduce");
  Limb bits = static_cast<Limb>(limb::limbs_minimal_bits(a.limbs()));
  TEV_PUBLIC(&bits, sizeof(bits));
  (void)bits;
}

// OAEP decoding: the padding check over a secret EM, valid and invalid.
void oaep_decoding() {
  const rsa::OaepEncoding& enc = rsa::RSA_OAEP_2048_8192_SHA256;
  rand::SystemRandom sys;
  const std::vector<std::uint8_t> msg = {1, 2, 3, 0, 1};
  for (int variant = 0; variant < 4; ++variant) {
    auto em = oaep_encode(enc, msg, 2048, sys);
    if (!em) std::abort();
    std::vector<std::uint8_t> buf(em->span().begin(), em->span().end());
    if (variant == 1) buf[0] = 1;      // bad first byte
    if (variant == 2) buf[100] ^= 1;   // damages the unmasked DB
    if (variant == 3) buf[5] ^= 0x80;  // damages the seed
    TEV_SECRET(buf.data(), buf.size());
    auto decoded = oaep_decode(enc, buf, buf.size(), 2048);
    check(decoded.has_value() == (variant == 0), "oaep decode verdict");
    if (decoded) {
      std::vector<std::uint8_t> out(decoded->begin(), decoded->end());
      TEV_PUBLIC(out.data(), out.size());
      check(out == msg, "oaep message");
    }
  }
}

std::vector<std::uint8_t> read_fixture(const char* name) {
  std::ifstream in(std::string(TEV_SOURCE_DIR) + "/crypto/tev-primitives/testdata/" + name,
                   std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The whole decryption (CRT private operation, its check, OAEP decoding) of
// a ciphertext marked undefined: every value derived from it stays secret
// until the released verdicts.
void rsa_decryption() {
  auto kp = rsa::keypair::RsaKeyPair::from_pkcs8(read_fixture("rsa_2048.pk8.der"));
  if (!kp) std::abort();
  rand::SystemRandom sys;
  const std::vector<std::uint8_t> msg = {42, 0, 7};
  auto ct = kp->public_key().encrypt_oaep_bytes_less_safe(rsa::RSA_OAEP_2048_8192_SHA256, msg, sys);
  if (!ct) std::abort();
  TEV_SECRET(ct->data(), ct->size());
  auto pt = kp->decrypt_oaep_bytes_less_safe(rsa::RSA_OAEP_2048_8192_SHA256, *ct);
  bool ok = pt.has_value();
  TEV_PUBLIC(&ok, sizeof(ok));
  check(ok, "rsa decryption");
  if (ok) {
    std::vector<std::uint8_t> out(pt->span().begin(), pt->span().end());
    TEV_PUBLIC(out.data(), out.size());
    check(out == msg, "rsa message");
  }
}

// Whether the real processor offers BMI1, BMI2 and ADX. Read from the
// kernel's report, since the checker's synthetic processor hides ADX.
bool host_offers_mulx() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    auto has = [&](const char* flag) { return (line + " ").find(std::string(" ") + flag + " ") != std::string::npos; };
    return has("bmi1") && has("bmi2") && has("adx");
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  limb::set_declassify_hook_for_testing(ct_harness::declassify_for_valgrind);
  if (argc > 1 && std::strcmp(argv[1], "--leak") == 0) ct_harness::deliberate_leak();
  // The secret-dependent operations on every kernel path this processor (as
  // the checker presents it) can run.
  using arithmetic::montgomery::KernelPath;
  const std::pair<KernelPath, const char*> paths[] = {{KernelPath::kPortable, "portable"},
                                                      {KernelPath::kFourWay, "4-way"},
                                                      {KernelPath::kEightWay, "8-way"},
                                                      {KernelPath::kMulx, "MULX"}};
  for (const auto& [path, name] : paths) {
    const bool forced = arithmetic::montgomery::force_kernel_path_for_testing(path) ||
                        (path == KernelPath::kMulx && host_offers_mulx() &&
                         arithmetic::montgomery::force_kernel_path_unchecked_for_testing(path));
    if (!forced) {
      std::printf("kernel path %s: not available here\n", name);
      continue;
    }
    tev_primitives::cpu::init_once();
    std::printf("kernel path %s%s\n", name,
                path == KernelPath::kMulx && tev_primitives::cpu::has_avx2() ? " (AVX2 gather)" : "");
    exponentiation(128);  // 1024-bit prime, 16 limbs
    exponentiation(256);  // 2048-bit prime, 32 limbs
    exponentiation(96);   // 12 limbs: 4-way products (and squarings on the MULX path)
    exponentiation(40);   // 5 limbs
    wide_exponentiation();
    table_selection();
    inversion();
    rsa_decryption();
  }
  arithmetic::montgomery::force_kernel_path_for_testing(KernelPath::kAuto);
  limb_helpers();
  oaep_decoding();
  if (ct_harness::failures() != 0) return 1;
  std::printf("constant-time checks done\n");
  return 0;
}
