// Short ids: 26 lower-case Base32 characters (a-z, 2-7) encoding 16 random
// bytes, minted for every new item, vault, key and section field.
#ifndef TEV_FOUNDATION_TEV_UUID_SHORT_UUID_H_
#define TEV_FOUNDATION_TEV_UUID_SHORT_UUID_H_

#include <optional>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_uuid {

inline constexpr std::size_t kShortUuidBytes = 16;
inline constexpr std::size_t kShortUuidLength = 26;

// The random source failed; nothing more is known.
struct RandomError {
  friend bool operator==(RandomError, RandomError) { return true; }
};
inline tev_log::FmtResult log_format(tev_log::Formatter& f, RandomError) {
  return tev_log::write_unit_variant(f, "Error");
}

// A new short id, or RandomError when the random source fails.
[[nodiscard]] tev::Result<std::string, RandomError> short_uuid();

// A new typed id holding a fresh short id; absent when the random source fails.
template <class T>
[[nodiscard]] std::optional<Uuid<T>> short_uuid_typed() {
  auto id = short_uuid();
  if (!id.has_value()) return std::nullopt;
  return Uuid<T>(std::move(id).value());
}

}  // namespace tev_uuid

#endif  // TEV_FOUNDATION_TEV_UUID_SHORT_UUID_H_
