#include "foundation/tev-passwords/common_passwords.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/text.h"

namespace tev_passwords {

namespace {

// The listed texts in one open-addressing table (linear probing, at most half
// full): one allocation and no nodes, so the first use of a process builds it
// quickly. The texts themselves stay in the lists.
class CommonSet {
 public:
  CommonSet() {
    std::size_t lines = 0;
    for (const std::string_view list : internal::kCommonPasswordLists)
      for (const char c : list) lines += c == '\n' ? 1 : 0;
    std::size_t capacity = 16;
    while (capacity < 2 * (lines + internal::kCommonPasswordLists.size())) capacity *= 2;
    slots_.assign(capacity, std::string_view());
    for (const std::string_view list : internal::kCommonPasswordLists) {
      // Split at every line feed: a final line feed adds the empty text.
      std::size_t start = 0;
      for (;;) {
        const std::size_t end = list.find('\n', start);
        if (end == std::string_view::npos) {
          insert(list.substr(start));
          break;
        }
        insert(list.substr(start, end - start));
        start = end + 1;
      }
    }
  }

  bool contains(std::string_view text) const {
    for (std::size_t i = hash(text) & mask();; i = (i + 1) & mask()) {
      const std::string_view slot = slots_[i];
      if (slot.data() == nullptr) return false;
      if (slot == text) return true;
    }
  }
  std::size_t size() const { return size_; }

 private:
  // FNV-1a, 64 bits.
  static std::uint64_t hash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return h ^ (h >> 29);
  }
  std::size_t mask() const { return slots_.size() - 1; }

  void insert(std::string_view text) {
    for (std::size_t i = hash(text) & mask();; i = (i + 1) & mask()) {
      std::string_view& slot = slots_[i];
      if (slot.data() == nullptr) {
        slot = text;  // a view into the lists, never null: a null view marks a free slot
        ++size_;
        return;
      }
      if (slot == text) return;
    }
  }

  std::vector<std::string_view> slots_;
  std::size_t size_ = 0;
};
const CommonSet& common_set() {
  static const CommonSet set;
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
