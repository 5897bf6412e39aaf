#include "foundation/tev-passwords/common_passwords.h"

#include <string>
#include <unordered_set>

#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/text.h"

namespace tev_passwords {

namespace {

const std::unordered_set<std::string_view>& common_set() {
  static const std::unordered_set<std::string_view> set = [] {
    std::unordered_set<std::string_view> out;
    out.reserve(16384);
    for (const std::string_view list : internal::kCommonPasswordLists) {
      // Split at every line feed: a final line feed adds the empty text.
      std::size_t start = 0;
      for (;;) {
        const std::size_t end = list.find('\n', start);
        if (end == std::string_view::npos) {
          out.insert(list.substr(start));
          break;
        }
        out.insert(list.substr(start, end - start));
        start = end + 1;
      }
    }
    return out;
  }();
  return set;
}

}  // namespace

bool is_common(std::string_view text) {
  const std::string_view trimmed = internal::trim_white_space(text);
  tev::SecretString lowered;
  lowered.reserve(trimmed.size());
  for (const char c : trimmed) lowered.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return common_set().contains(lowered.view());
}

std::size_t common_password_count() { return common_set().size(); }

}  // namespace tev_passwords
