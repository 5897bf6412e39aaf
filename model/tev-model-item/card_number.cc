#include "model/tev-model-item/card_number.h"

#include <cstddef>
#include <vector>

namespace tev_model_item {

namespace {

// Length of the UTF-8 sequence starting at `i` (1 for a byte that starts none).
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8) n = 4;
  else if (lead >= 0xE0) n = 3;
  else if (lead >= 0xC0) n = 2;
  if (lead >= 0xF8 || i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

std::optional<std::string> try_format_credit_card_number(std::string_view text) {
  std::vector<std::size_t> starts;  // byte offset of every character
  for (std::size_t i = 0; i < text.size(); i += sequence_length(text, i)) starts.push_back(i);
  const std::size_t count = starts.size();
  if (count < 8) return std::nullopt;
  std::string out(text.substr(0, starts[4]));
  out += " **** ";
  out += text.substr(starts[count - 4]);
  return out;
}

}  // namespace tev_model_item
