#include "vq/tev-vq-schema/vault_type.h"

#include <string>

namespace tev_vq_schema::vault {

namespace {
constexpr std::string_view kCodes[] = {"P", "E", "T", "U", "S", "G", "M", "D", "Unsupported"};
constexpr std::string_view kNames[] = {"Personal", "Everyone", "Transfer", "UserCreated", "TypeS",
                                       "TypeG",    "TypeM",    "TypeD",    "Unsupported"};
constexpr std::string_view kLetters = "PETUSGMD";
}  // namespace

std::string_view code(VaultType type) { return kCodes[static_cast<std::size_t>(type)]; }
std::string_view name(VaultType type) { return kNames[static_cast<std::size_t>(type)]; }

tev::Result<VaultType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultType>) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek next, d.peek());
  if (next != tev_json::Peek::String) return tev::Err(d.invalid_type("variant identifier"));
  TEV_ASSIGN_OR_RETURN(std::string text, d.read_string());
  if (text.size() != 1) return VaultType::Unsupported;
  const std::size_t index = kLetters.find(text[0]);
  return index == std::string_view::npos ? VaultType::Unsupported : static_cast<VaultType>(index);
}

void write_json(tev_json::Writer& w, VaultType type) { w.string(code(type)); }

tev_log::FmtResult log_format(tev_log::Formatter& f, VaultType type) { return f.write_str(name(type)); }

}  // namespace tev_vq_schema::vault
