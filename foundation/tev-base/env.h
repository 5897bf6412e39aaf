// Reading the process environment.
#ifndef TEV_FOUNDATION_TEV_BASE_ENV_H_
#define TEV_FOUNDATION_TEV_BASE_ENV_H_

#include <optional>
#include <string>

namespace tev {

// The value of an environment variable, or nullopt when it is unset or its
// value is not valid UTF-8 (such a value counts as absent).
std::optional<std::string> env_var_utf8(const char* name);

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_ENV_H_
