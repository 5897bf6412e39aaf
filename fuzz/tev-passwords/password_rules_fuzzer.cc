// Reading password-rule texts: never crashes, and whatever is read keeps its
// shape (custom classes of distinct ASCII-printable characters, no empty
// required group, the default when asked); a rules request built from the text
// either generates a password of the rules' length within the allowed
// characters or fails with one of the kinds generation can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/tev-passwords/api.h"
#include "foundation/tev-passwords/password_rules.h"

namespace {

// Draws from the input's hash only, so runs are reproducible.
class CountingSource final : public tev_passwords::random::RandomSource {
 public:
  explicit CountingSource(std::uint64_t seed) : state_(seed) {}
  bool fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) {
      state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<std::uint8_t>(state_ >> 56);
    }
    return true;
  }

 private:
  std::uint64_t state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tev_passwords;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto rules = password_rules::parse_password_rules(text, true);
  if (!rules) {
    if (rules.error().offset > size || rules.error().reason.empty()) std::abort();
    return 0;
  }
  if (rules->allowed.empty() && rules->required.empty()) std::abort();
  for (const auto& group : rules->required)
    if (group.empty()) std::abort();
  for (const auto& one : rules->allowed) {
    const std::string chars = one.characters();
    if (chars.empty()) std::abort();
    for (const char c : chars)
      if (c < 0x20 || c > 0x7E) std::abort();
  }
  // Generation from the same text, with a small length so each run is quick.
  if (rules->min_length.value_or(0) > 64) return 0;
  api::GeneratePasswordRequest request;
  request.kind = api::GeneratorKind::PasswordRules;
  request.rules = std::string(text);
  CountingSource source(size * 0x9E3779B97F4A7C15ull);
  const auto result = api::to_password(request, source);
  if (!result) {
    switch (result.error()) {
      case Error::EmptyLength:
      case Error::UnacceptableFailRate:
      case Error::MaxRequiredSetsExceeded:
      case Error::RandomFailed:
      case Error::FailedToGenerate:
        return 0;
      default:
        std::abort();
    }
  }
  std::uint32_t length = std::min<std::uint32_t>(rules->max_length.value_or(20), 20);
  if (rules->min_length && *rules->min_length > length) length = *rules->min_length;
  if (result->password.size() != length) std::abort();
  std::string permitted;
  for (const auto& one : rules->allowed) permitted += one.characters();
  for (const auto& group : rules->required)
    for (const auto& one : group) permitted += one.characters();
  for (const char c : result->password.view())
    if (permitted.find(c) == std::string::npos) std::abort();
  return 0;
}
