/*
 * Copies an environment variable's value out of getenv's storage, which later environment changes
 * may alter, and checks the copy.
 */
#include "foundation/tev-base/env.h"

#include <cstdlib>

#include "foundation/tev-base/utf8.h"

namespace tev {

std::optional<std::string> env_var_utf8(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace tev
