// Feeds arbitrary text to every decoder and checks what an accepted text must
// satisfy: the bytes re-encode to the canonical form of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/tev-encoding/encoding.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string_view strip_padding(std::string_view t) {
  while (!t.empty() && t.back() == '=') t.remove_suffix(1);
  return t;
}

std::string ascii_lower(std::string_view t) {
  std::string out(t);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string base32_kept(std::string_view t) {
  std::string out;
  for (char c : t) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7')) out.push_back(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace tev_encoding;

  if (auto r = from_hex(text); r.has_value()) {
    check(hex(r.value()) == ascii_lower(text));
  }
  if (auto r = from_base32(text); r.has_value()) {
    check(base32(r.value()) == base32_kept(text));
  }
  if (auto r = from_base64(text); r.has_value()) {
    check(base64(r.value()) == strip_padding(text));
  }
  if (auto r = from_base64url(text); r.has_value()) {
    // Unused bits may differ; everything before the last character may not.
    const std::string again = base64url(r.value());
    const std::string_view stripped = strip_padding(text);
    check(again.size() == stripped.size());
    if (!again.empty()) check(std::string_view(again).substr(0, again.size() - 1) == stripped.substr(0, stripped.size() - 1));
    auto canonical = from_base64url(again);
    check(canonical.has_value() && canonical.value() == r.value());
  }
  return 0;
}
