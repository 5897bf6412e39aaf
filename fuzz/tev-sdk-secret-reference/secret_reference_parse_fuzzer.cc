// Secret-reference parsing: never crashes, agrees with validate, and a parsed
// reference is made of allowed characters that spell the input's path again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace {

// An empty piece passes. Since '/' and '?' are not in the set, a piece that passes cannot hide a
// separator, so the path rebuilt from the pieces splits in one way only.
bool allowed(std::string_view piece) {
  for (const char c : piece) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tev_sdk_secret_reference;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse(text);
  const std::uint8_t code = validate(text);
  if (!parsed) {
    // Both entry points must report the same failure, and its code must lie in 0 to 4.
    if (code != parsing_error_code(parsed.error()) || code > 4) std::abort();
    return 0;
  }
  if (code != kValidSecretReferenceCode) std::abort();
  const SecretReference& ref = *parsed;
  if (!allowed(ref.vault) || !allowed(ref.item) || !allowed(ref.field) ||
      (ref.section && !allowed(*ref.section)))
    std::abort();
  std::string path = std::string(kSecretReferencePrefix) + ref.vault + "/" + ref.item + "/";
  if (ref.section) path += *ref.section + "/";
  path += ref.field;
  // A prefix test, not equality, because a query may follow the path.
  if (!text.starts_with(path)) std::abort();
  const std::string_view query = text.substr(path.size());
  // Aborts when the two bools are equal: an attribute with nothing after the path, or leftover
  // text with no attribute. For "?attribute=otp" the sides are true and false, which passes.
  if (ref.attribute.has_value() == query.empty()) std::abort();
  if (ref.attribute == SecretReferenceAttribute::OpenSshFormat && query != "?ssh-format=openssh") std::abort();
  // Two spellings give this one attribute, so either is accepted.
  if (ref.attribute == SecretReferenceAttribute::Totp && query != "?attribute=totp" &&
      query != "?attribute=otp")
    std::abort();
  return 0;
}
