/*
 * Loads RSA private keys from DER documents or from separate components and checks the outcome
 * against OpenSSL, which acts as the reference. fixture() parses a test key once and keeps its
 * bytes, its OpenSSL handle and its components together, so both sides work on the same key.
 * Refusal tests alter a copy of good input and compare the reason through rejection(). Agreement
 * tests run the raw private operation or OAEP on both sides and compare bytes. The expected
 * reasons also fix the order of the loader's checks, so reordering those checks can break rows
 * here.
 */
#include "crypto/tev-primitives/rsa_key_pair.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crypto/tev-primitives/bignum_test_util.h"

namespace tev_primitives::rsa::keypair {
namespace {

using namespace tev_primitives::testing;
using Reason = KeyRejected::Reason;
using Bytes = std::vector<std::uint8_t>;

// One test key in three forms: the document given to the loader, the handle given to OpenSSL, and
// the components that the tests copy and alter.
struct Fixture {
  Bytes pkcs8;
  Pkey pkey;
  OwnedComponents c;
};

// Parses on first use and returns the cached entry afterwards. The reference stays valid for the
// whole run because std::map does not move its elements when others are inserted. The map has no
// lock, so call this from the test thread, as the concurrent test does before it starts its
// workers.
const Fixture& fixture(const std::string& name) {
  static std::map<std::string, Fixture> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    Fixture f;
    f.pkcs8 = read_testdata(name);
    f.pkey = load_private_key_der(f.pkcs8);
    // A missing or unreadable key leaves nothing to return a reference to, and ASSERT_ macros need
    // a void function, so the run ends here.
    if (!f.pkey) std::abort();
    f.c = rsa_components(f.pkey.get());
    it = cache.emplace(name, std::move(f)).first;
  }
  return it->second;
}

// The initialiser is positional: n, e, d, p, q, dP, dQ, qInv. A swapped pair would still compile,
// since the members of OwnedComponents are passed in the same way.
Components view(const OwnedComponents& c) {
  return Components{c.n, c.e, c.d, c.p, c.q, c.dp, c.dq, c.qinv};
}

// Gives nullopt for a key that loaded, so a table can hold successes and refusals in one column.
std::optional<Reason> rejection(const tev::Result<RsaKeyPair, KeyRejected>& r) {
  if (r) return std::nullopt;
  return r.error().reason();
}

// Shifts a big-endian number by a small signed amount. Parity matters to the callers: a step of 2
// keeps an odd value odd and so gets past an oddness check, while a step of 1 turns it even.
Bytes add_small(const Bytes& v, long delta) {
  Bn b = bn_from_bytes(v);
  if (delta >= 0) {
    BN_add_word(b.get(), static_cast<BN_ULONG>(delta));
  } else {
    // BN_sub_word takes an unsigned word, so the sign is removed first; -2 becomes a subtraction
    // of 2.
    BN_sub_word(b.get(), static_cast<BN_ULONG>(-delta));
  }
  return bytes_from_bn(b.get());
}

// c^d mod n by our private operation, or nullopt.
std::optional<Bytes> private_op(const RsaKeyPair& kp, Bytes c) {
  // The operation overwrites its buffer. Taking c by value keeps the caller's ciphertext intact
  // for the OpenSSL call on the same input.
  if (!kp.rsa_private_in_place(c)) return std::nullopt;
  return c;
}

// A uniform value below n is in range for the raw operation. It is padded to the length of n
// because a shorter buffer is refused even when its value is in range.
Bytes random_ciphertext(const Fixture& f) {
  Bn n = bn_from_bytes(f.c.n);
  Bn c = random_below(n.get());
  return bytes_from_bn_padded(c.get(), f.c.n.size());
}

TEST(RsaKeyPairLoading, KeysOf2048To4096BitsLoadAndMatchOpenSsl) {
  for (const char* name : {"rsa_2048.pk8.der", "rsa_3072.pk8.der", "rsa_4096.pk8.der"}) {
    const Fixture& f = fixture(name);
    auto kp = RsaKeyPair::from_pkcs8(f.pkcs8);
    ASSERT_TRUE(kp) << name << " " << kp.error().description();
    EXPECT_EQ(kp->public_key().n_be_bytes(), f.c.n);
    EXPECT_EQ(kp->public_key().e_be_bytes(), f.c.e);
    // Holds because the moduli of these three keys fill their top byte; a 2041-bit modulus would
    // also take 256 bytes but report 2041.
    EXPECT_EQ(kp->public_key().n_bits(), 8 * f.c.n.size());
    for (int i = 0; i < 3; ++i) {
      const Bytes c = random_ciphertext(f);
      EXPECT_EQ(private_op(*kp, c), openssl_raw_private(f.pkey.get(), c)) << name;
    }
  }
}

// The 2560-bit key lies between accepted sizes, but its half, 1280 bits, is not a multiple of 512,
// unlike 1024, 1536 and 2048. In the last row the modulus size is fine and kTooSmall refers to the
// exponent 3.
TEST(RsaKeyPairLoading, FixtureRefusals) {
  const struct {
    const char* name;
    Reason reason;
  } cases[] = {
      {"rsa_1024.pk8.der", Reason::kTooSmall},
      {"rsa_2560.pk8.der", Reason::kPrivateModulusLenNotMultipleOf512Bits},
      {"rsa_8192.pk8.der", Reason::kTooLarge},
      {"rsa_2048_e3.pk8.der", Reason::kTooSmall},
  };
  for (const auto& c : cases) {
    auto kp = RsaKeyPair::from_pkcs8(fixture(c.name).pkcs8);
    EXPECT_EQ(rejection(kp), c.reason) << c.name;
  }
}

// The consistency checks, each with one component of a good 2048-bit key
// changed.
TEST(RsaKeyPairLoading, ComponentRefusalsInOrder) {
  // The good key with p > q, so that the given qInv is read.
  OwnedComponents good = fixture("rsa_2048.pk8.der").c;
  // When p is the smaller prime the two are exchanged. dP and dQ must move with their primes, and
  // qInv has to be computed again as q^-1 mod p, since the old value belongs to the other order.
  if (BN_cmp(bn_from_bytes(good.p).get(), bn_from_bytes(good.q).get()) < 0) {
    std::swap(good.p, good.q);
    std::swap(good.dp, good.dq);
    BnCtx ctx(BN_CTX_new());
    Bn inv(BN_mod_inverse(nullptr, bn_from_bytes(good.q).get(), bn_from_bytes(good.p).get(), ctx.get()));
    good.qinv = bytes_from_bn(inv.get());
  }
  // The value is 2^1024 - 1: odd, so it passes the parity check on d and is refused for its length
  // instead.
  const Bytes half_bits_d(128, 0xFF);  // 1024 bits, odd
  Bytes n_leading_zero = good.n;
  n_leading_zero.insert(n_leading_zero.begin(), 0x00);
  // A row edits a copy of the good key and names the first check that should fail. The edits are
  // chosen to get past earlier checks: n + 2 is still odd, so the comparison with p*q refuses it,
  // and p + 2 as dP is odd, so its size is what counts. The "unchanged" row shows that the
  // starting key loads.
  struct Case {
    std::string name;
    std::function<void(OwnedComponents&)> change;
    std::optional<Reason> expected;
  } cases[] = {
      {"unchanged", [](OwnedComponents&) {}, std::nullopt},
      {"empty p", [](OwnedComponents& c) { c.p.clear(); }, Reason::kInvalidEncoding},
      {"empty q", [](OwnedComponents& c) { c.q.clear(); }, Reason::kInvalidEncoding},
      {"empty d", [](OwnedComponents& c) { c.d.clear(); }, Reason::kInvalidEncoding},
      {"n with a leading zero", [&](OwnedComponents& c) { c.n = n_leading_zero; }, Reason::kInvalidEncoding},
      {"empty n", [](OwnedComponents& c) { c.n.clear(); }, Reason::kUnexpectedError},
      {"even n", [](OwnedComponents& c) { c.n.back() &= 0xFE; }, Reason::kInvalidComponent},
      {"e = 3", [](OwnedComponents& c) { c.e = {3}; }, Reason::kTooSmall},
      {"even e", [](OwnedComponents& c) { c.e = {1, 0, 0}; }, Reason::kInvalidComponent},
      {"n != p*q", [](OwnedComponents& c) { c.n = add_small(c.n, 2); }, Reason::kInconsistentComponents},
      {"p = q", [](OwnedComponents& c) { c.q = c.p; c.dq = c.dp; }, Reason::kInconsistentComponents},
      {"even d", [](OwnedComponents& c) { c.d = add_small(c.d, 1); }, Reason::kInvalidComponent},
      {"d of half the bits", [&](OwnedComponents& c) { c.d = half_bits_d; }, Reason::kInconsistentComponents},
      {"d = n", [](OwnedComponents& c) { c.d = c.n; }, Reason::kInconsistentComponents},
      {"even dP", [](OwnedComponents& c) { c.dp = add_small(c.dp, 1); }, Reason::kInconsistentComponents},
      {"dP not below p", [](OwnedComponents& c) { c.dp = add_small(c.p, 2); }, Reason::kInconsistentComponents},
      {"even dQ", [](OwnedComponents& c) { c.dq = add_small(c.dq, 1); }, Reason::kInconsistentComponents},
      {"qInv = p", [](OwnedComponents& c) { c.qinv = c.p; }, Reason::kInvalidComponent},
      {"qInv wrong", [](OwnedComponents& c) { c.qinv = add_small(c.qinv, 2); }, Reason::kInconsistentComponents},
      {"qInv zero", [](OwnedComponents& c) { c.qinv = {0}; }, Reason::kInconsistentComponents},
      {"empty qInv", [](OwnedComponents& c) { c.qinv.clear(); }, Reason::kInvalidComponent},
  };
  for (Case& c : cases) {
    // A fresh copy per row keeps one edit from leaking into the next.
    OwnedComponents changed = good;
    c.change(changed);
    EXPECT_EQ(rejection(RsaKeyPair::try_from_(view(changed))), c.expected) << c.name;
  }
}

// With p below q the supplied qInv is not used. A deliberately wrong value must therefore neither
// stop the load nor alter the result of the private operation.
TEST(RsaKeyPairLoading, PrimesInTheOtherOrderLoadAndIgnoreQInv) {
  const Fixture& f = fixture("rsa_2048.pk8.der");
  OwnedComponents c = f.c;
  const bool p_larger = BN_cmp(bn_from_bytes(c.p).get(), bn_from_bytes(c.q).get()) > 0;
  // Puts the smaller prime first, whichever way the key file has them, and keeps dP and dQ beside
  // their primes.
  if (p_larger) {
    std::swap(c.p, c.q);
    std::swap(c.dp, c.dq);
  }
  c.qinv = {0x05};  // wrong, and ignored
  auto kp = RsaKeyPair::try_from_(view(c));
  ASSERT_TRUE(kp) << kp.error().description();
  const Bytes ct = random_ciphertext(f);
  EXPECT_EQ(private_op(*kp, ct), openssl_raw_private(f.pkey.get(), ct));
}

// d - 2 is still odd and in range, so the load accepts it. The result still equals OpenSSL's,
// which shows that the private operation does not compute with d.
TEST(RsaKeyPairLoading, WrongDWithinRangeHasNoEffect) {
  const Fixture& f = fixture("rsa_2048.pk8.der");
  OwnedComponents c = f.c;
  c.d = add_small(c.d, -2);
  auto kp = RsaKeyPair::try_from_(view(c));
  ASSERT_TRUE(kp);
  const Bytes ct = random_ciphertext(f);
  EXPECT_EQ(private_op(*kp, ct), openssl_raw_private(f.pkey.get(), ct));
}

// The load does not compare e with d, dP or dQ. The mismatch shows up later, when the private
// operation raises its result to e and does not get the input back.
TEST(RsaKeyPairLoading, MismatchedELoadsButEveryDecryptionFails) {
  const Fixture& f = fixture("rsa_2048.pk8.der");
  OwnedComponents c = f.c;
  c.e = {0x01, 0x00, 0x03};  // 65539
  auto kp = RsaKeyPair::try_from_(view(c));
  ASSERT_TRUE(kp);
  Bytes ct = random_ciphertext(f);
  // Kept to show that a failed check leaves the caller's buffer as it was, with no wrong result
  // written into it.
  const Bytes before = ct;
  EXPECT_FALSE(kp->rsa_private_in_place(ct));
  EXPECT_EQ(ct, before) << "buffer unchanged on failure";
  const Bytes oaep = openssl_oaep_encrypt(f.pkey.get(), false, Bytes{1, 2, 3});
  EXPECT_FALSE(kp->decrypt_oaep_bytes_less_safe(RSA_OAEP_2048_8192_SHA256, oaep));
}

TEST(RsaKeyPairLoading, DerDocumentRefusals) {
  const OwnedComponents& good = fixture("rsa_2048.pk8.der").c;
  const Bytes valid = rsa_private_key_der(good);
  // Both forms rebuilt from the components must load first; otherwise the refusals below could
  // come from the DER builder and not from the change under test.
  ASSERT_TRUE(RsaKeyPair::from_der(valid));
  ASSERT_TRUE(RsaKeyPair::from_pkcs8(rsa_pkcs8(valid)));
  // The extra byte is added after wrapping here, so it follows the outer document. inner_trailing
  // gets its byte before wrapping and so carries it inside the PKCS#8 structure.
  Bytes pkcs8_trailing = rsa_pkcs8(valid);
  pkcs8_trailing.push_back(0x00);
  Bytes inner_trailing = valid;
  inner_trailing.push_back(0x00);
  Bytes truncated(valid.begin(), valid.end() - 1);
  struct Case {
    std::string name;
    Bytes pkcs8;
    Reason expected;
  } cases[] = {
      {"version 1", rsa_pkcs8(rsa_private_key_der(good, 1)), Reason::kVersionNotSupported},
      {"extra INTEGER after qInv", rsa_pkcs8(rsa_private_key_der(good, 0, der_integer({7}))),
       Reason::kInvalidEncoding},
      {"bytes after the document", pkcs8_trailing, Reason::kInvalidEncoding},
      {"bytes after the RSAPrivateKey", rsa_pkcs8(inner_trailing), Reason::kInvalidEncoding},
      {"truncated RSAPrivateKey", rsa_pkcs8(truncated), Reason::kInvalidEncoding},
      {"RSAPrivateKey without PKCS#8", valid, Reason::kInvalidEncoding},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rejection(RsaKeyPair::from_pkcs8(c.pkcs8)), c.expected) << c.name;
  }
}

// The ciphertext must be exactly as long as n and its value must be below n. The decryption and
// the raw operation are both held to this.
TEST(RsaKeyPairDecryption, InputSizeAndRangeRefusals) {
  const Fixture& f = fixture("rsa_2048.pk8.der");
  auto kp = RsaKeyPair::from_pkcs8(f.pkcs8);
  ASSERT_TRUE(kp);
  const Bytes good = openssl_oaep_encrypt(f.pkey.get(), false, Bytes{9});
  ASSERT_TRUE(kp->decrypt_oaep_bytes_less_safe(RSA_OAEP_2048_8192_SHA256, good));
  // For a 256-byte modulus these are 255 and 257 bytes. The longer one has the same numeric value
  // as the good ciphertext, so its length alone is the reason to refuse it. n itself has the right
  // length but is one past the largest value.
  Bytes shorter(good.begin() + 1, good.end());
  Bytes longer = good;
  longer.insert(longer.begin(), 0x00);
  const Bytes too_long(513, 0x00);
  const Bytes n = f.c.n;
  for (const Bytes* ct : std::vector<const Bytes*>{&shorter, &longer, &too_long, &n}) {
    EXPECT_FALSE(kp->decrypt_oaep_bytes_less_safe(RSA_OAEP_2048_8192_SHA256, *ct));
    // A copy, because the raw operation works in place and the inputs are const.
    Bytes buffer = *ct;
    EXPECT_FALSE(kp->rsa_private_in_place(buffer));
  }
  // Zero is a valid input of the private operation.
  EXPECT_EQ(private_op(*kp, Bytes(256, 0)), Bytes(256, 0));
}

// OAEP both ways against OpenSSL, up to the largest message.
TEST(RsaKeyPairDecryption, OaepBothWaysWithOpenSsl) {
  rand::SystemRandom rng;
  for (const char* name : {"rsa_2048.pk8.der", "rsa_4096.pk8.der"}) {
    const Fixture& f = fixture(name);
    auto kp = RsaKeyPair::from_pkcs8(f.pkcs8);
    ASSERT_TRUE(kp);
    const std::size_t k = f.c.n.size();
    for (bool sha1 : {false, true}) {
      const OaepEncoding& enc = sha1 ? RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY : RSA_OAEP_2048_8192_SHA256;
      // OAEP spends two digests and two bytes: 256 - 2*32 - 2 = 190 for SHA-256 and 256 - 2*20 - 2
      // = 214 for SHA-1. The next line checks the formula against fixed numbers.
      const std::size_t max = k - 2 * (sha1 ? 20 : 32) - 2;
      EXPECT_EQ(max, k == 256 ? (sha1 ? 214u : 190u) : (sha1 ? 470u : 446u));
      for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{32}, max}) {
        const Bytes msg = random_bytes(len);
        // OpenSSL encrypts, we decrypt.
        const Bytes ct = openssl_oaep_encrypt(f.pkey.get(), sha1, msg);
        ASSERT_EQ(ct.size(), k);
        auto pt = kp->decrypt_oaep_bytes_less_safe(enc, ct);
        ASSERT_TRUE(pt) << name << " " << len;
        EXPECT_EQ(Bytes(pt->span().begin(), pt->span().end()), msg);
        // We encrypt, OpenSSL decrypts.
        auto ours = kp->public_key().encrypt_oaep_bytes_less_safe(enc, msg, rng);
        ASSERT_TRUE(ours);
        ASSERT_EQ(ours->size(), k);
        // The flag is needed for the empty message, where a failed decryption could look the same
        // as a correct empty result.
        bool ok = false;
        EXPECT_EQ(openssl_oaep_decrypt(f.pkey.get(), sha1, *ours, &ok), msg);
        EXPECT_TRUE(ok);
      }
      // The other digest does not decrypt.
      const Bytes ct = openssl_oaep_encrypt(f.pkey.get(), !sha1, Bytes{1});
      EXPECT_FALSE(kp->decrypt_oaep_bytes_less_safe(enc, ct));
    }
  }
}

TEST(RsaKeyPairDecryption, ConcurrentDecryptions) {
  const Fixture& f = fixture("rsa_2048.pk8.der");
  auto kp = RsaKeyPair::from_pkcs8(f.pkcs8);
  ASSERT_TRUE(kp);
  const Bytes msg = {1, 2, 3, 4};
  const Bytes ct = openssl_oaep_encrypt(f.pkey.get(), false, msg);
  // One counter per thread, so no two threads write the same element. The element type is int
  // because vector<bool> packs neighbours into shared words, and writing those from several
  // threads would be a data race.
  std::vector<int> ok(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        auto pt = kp->decrypt_oaep_bytes_less_safe(RSA_OAEP_2048_8192_SHA256, ct);
        // Adds 1 for a correct plaintext and 0 otherwise; the && keeps a failed result from being
        // read. Five rounds give the expected count of 5.
        ok[static_cast<std::size_t>(t)] += pt && Bytes(pt->span().begin(), pt->span().end()) == msg;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, std::vector<int>(4, 5));
}

TEST(RsaSubjectPublicKey, MatchesOpenSslRsaPublicKeyDer) {
  for (const char* name : {"rsa_2048.pk8.der", "rsa_4096.pk8.der"}) {
    const Fixture& f = fixture(name);
    auto kp = signing::RsaKeyPair::from_pkcs8(f.pkcs8);
    ASSERT_TRUE(kp);
    // A null pointer makes i2d_PublicKey allocate the buffer, which then belongs to the caller. It
    // is copied into expected before being freed.
    unsigned char* der = nullptr;
    const int len = i2d_PublicKey(f.pkey.get(), &der);
    ASSERT_GT(len, 0);
    const Bytes expected(der, der + len);
    OPENSSL_free(der);
    const auto got = kp->public_key().as_bytes();
    EXPECT_EQ(Bytes(got.begin(), got.end()), expected) << name;
    if (f.c.n.size() == 256) {
      // n takes 4 header bytes plus 257 (a zero byte keeps its top bit from reading as a sign),
      // and 65537 takes 5, so the content is 266 = 0x010A bytes. The 4-byte SEQUENCE header brings
      // it to 270.
      EXPECT_EQ(got.size(), 270u);
      EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{0x30, 0x82, 0x01, 0x0A}));
    }
  }
  // The signing key pair is a different type from the one rejection() takes, so its error is moved
  // into a Result of the expected type.
  EXPECT_EQ(rejection(tev::Result<RsaKeyPair, KeyRejected>(
                tev::Err(signing::RsaKeyPair::from_pkcs8(fixture("rsa_1024.pk8.der").pkcs8).error()))),
            Reason::kTooSmall);
}

}  // namespace
}  // namespace tev_primitives::rsa::keypair
