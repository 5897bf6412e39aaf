// RSA key texts far wider than any accepted key: each ends with its error, and
// numbers past the cap are refused before the arithmetic that checks them.
#include <gtest/gtest.h>

#include <array>

#include "foundation/tev-log/loggable.h"
#include "ssh/tev-ssh-keys/private_key.h"
#include "ssh/tev-ssh-keys/rsa_numbers.h"
#include "ssh/tev-ssh-testing/key_forms.h"
#include "ssh/tev-ssh-testing/wide_rsa.h"

namespace tev_ssh_keys::private_key {
namespace {

using tev_ssh_testing::WideRsaForm;
using tev_ssh_testing::WideRsaNumbers;

constexpr WideRsaForm kForms[] = {WideRsaForm::OpenSsh, WideRsaForm::Pkcs1, WideRsaForm::Pkcs8};
// n of this width makes a text of a little over 1 MiB in every form.
constexpr std::size_t kMegabyteTextBits = 1'400'000;

std::string describe(const tev::Result<PrivateKey, Error>& r) {
  return r.has_value() ? std::string(key_type_name(r->key_type())) : tev_log::to_log_string(r.error());
}

// Expected ends in the order of kForms.
using Ends = std::array<const char*, 3>;

TEST(WideRsaKeyTest, OversizedKeysEndWithTheirError) {
  struct Row {
    const char* name;
    std::size_t n_bits;
    bool consistent;  // numbers that pass the checks a key's numbers must pass
    Ends ends;
  };
  // 8 and 16 kbit reach the key checks (so their numbers agree, to end as
  // too large as they did before the cap); wider ones stop at the cap. A
  // PKCS#8 document over 64 KiB does not read as DER (two length bytes).
  const Row rows[] = {
      {"8 kbit", 8192, true, {"RsaKeyTooLarge", "RsaKeyTooLarge", "RsaKeyTooLarge"}},
      {"16 kbit", 16384, true, {"RsaKeyTooLarge", "RsaKeyTooLarge", "RsaKeyTooLarge"}},
      {"64 kbit", 65536, true, {"RsaKeyTooLarge", "RsaKeyTooLarge", "RsaKeyTooLarge"}},
      {"1 MB text", kMegabyteTextBits, false, {"RsaKeyTooLarge", "RsaKeyTooLarge", "InvalidKey(error parsing pkcs8)"}},
  };
  for (const Row& row : rows) {
    const WideRsaNumbers numbers = tev_ssh_testing::wide_rsa_numbers(row.n_bits, row.consistent);
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
      const std::string pem = tev_ssh_testing::wide_rsa_pem(numbers, kForms[i]);
      if (row.n_bits == kMegabyteTextBits) {
        ASSERT_GT(pem.size(), std::size_t{1} << 20);
      }
      auto key = PrivateKey::from_pem(tev_ssh_testing::bytes_of(pem), std::nullopt);
      EXPECT_EQ(describe(key), row.ends[i]) << row.name << " " << tev_ssh_testing::wide_rsa_form_name(kForms[i]);
    }
  }
}

// One wide number is enough where the numbers are checked by arithmetic
// (OpenSSH, PKCS#1); a PKCS#8 document goes straight to the key import,
// which bounds e and compares d with n before any.
TEST(WideRsaKeyTest, OneOversizedNumber) {
  const WideRsaNumbers good = tev_ssh_testing::wide_rsa_numbers(2048, true);
  const std::vector<std::uint8_t> wide(5000, 0x5B);  // 40000 bits
  struct Row {
    const char* name;
    std::vector<std::uint8_t> WideRsaNumbers::*member;
    Ends ends;
  };
  const Row rows[] = {
      {"e", &WideRsaNumbers::e, {"RsaKeyTooLarge", "RsaKeyTooLarge", "RsaKeyTooLarge"}},
      {"d", &WideRsaNumbers::d, {"RsaKeyTooLarge", "RsaKeyTooLarge", "RsaKeyRejected"}},
  };
  for (const Row& row : rows) {
    WideRsaNumbers numbers = good;
    numbers.*row.member = wide;
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
      auto key = PrivateKey::from_pem(tev_ssh_testing::bytes_of(tev_ssh_testing::wide_rsa_pem(numbers, kForms[i])),
                                      std::nullopt);
      EXPECT_EQ(describe(key), row.ends[i]) << row.name << " " << tev_ssh_testing::wide_rsa_form_name(kForms[i]);
    }
  }
}

// The texts are well formed: at 2048 bits the same numbers read as a key in
// every form (the reader checks no primality), so the refusals above come
// from the width alone.
TEST(WideRsaKeyTest, MadeTextsOfAnAcceptedWidthRead) {
  const WideRsaNumbers numbers = tev_ssh_testing::wide_rsa_numbers(2048, true);
  for (WideRsaForm form : kForms) {
    auto key = PrivateKey::from_pem(tev_ssh_testing::bytes_of(tev_ssh_testing::wide_rsa_pem(numbers, form)),
                                    std::nullopt);
    EXPECT_EQ(describe(key), "Rsa2048") << tev_ssh_testing::wide_rsa_form_name(form);
  }
}

TEST(WideRsaKeyTest, TheCapIsOnEachNumbersWidth) {
  const WideRsaNumbers at_cap = tev_ssh_testing::wide_rsa_numbers(internal::kRsaMaxNumberBits, true);
  auto doc = internal::rsa_pkcs8_from_numbers(at_cap.n, at_cap.e, at_cap.d, at_cap.p, at_cap.q);
  EXPECT_TRUE(doc.has_value()) << "numbers at the cap are checked";

  const WideRsaNumbers past = tev_ssh_testing::wide_rsa_numbers(internal::kRsaMaxNumberBits + 2, true);
  auto refused = internal::rsa_pkcs8_from_numbers(past.n, past.e, past.d, past.p, past.q);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), internal::RsaFromNumbersError::TooLarge);

  // Leading zero bytes do not count.
  std::vector<std::uint8_t> padded_n(64, 0);
  padded_n.insert(padded_n.end(), at_cap.n.begin(), at_cap.n.end());
  EXPECT_TRUE(internal::rsa_pkcs8_from_numbers(padded_n, at_cap.e, at_cap.d, at_cap.p, at_cap.q).has_value());

  // Numbers that disagree stay NotAKey.
  std::vector<std::uint8_t> other_d = at_cap.d;
  other_d.back() ^= 2;
  auto disagree = internal::rsa_pkcs8_from_numbers(at_cap.n, at_cap.e, other_d, at_cap.p, at_cap.q);
  ASSERT_FALSE(disagree.has_value());
  EXPECT_EQ(disagree.error(), internal::RsaFromNumbersError::NotAKey);
}

}  // namespace
}  // namespace tev_ssh_keys::private_key
