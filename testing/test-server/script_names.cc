/*
 * Reads a JSON object into a SignInScript through four tables that pair each knob's text name with
 * its enum value. The parser first refuses keys it does not know, then read_knob looks up each
 * knob's string in its table. The result is all or nothing: one bad knob discards the whole
 * script.
 */
#include "testing/test-server/script_names.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace tev_test_server {
namespace {

// An absent key succeeds and leaves out at the value it already had; a non-string or a name
// missing from the table fails. The array reference lets N be deduced, so a table can grow without
// a separate count.
template <typename E, std::size_t N>
bool read_knob(const nlohmann::json& j, const char* key, const std::pair<const char*, E> (&names)[N], E& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) return false;
  const std::string value = j[key].get<std::string>();
  for (const auto& [name, knob] : names) {
    if (value == name) {
      out = knob;
      return true;
    }
  }
  return false;
}

using L = SignInScript::Lookup;
using B = SignInScript::UserB;
using H = SignInScript::ServerHash;
using C = SignInScript::Completion;

// A lookup value can be chosen over JSON only if it has a row here.
constexpr std::pair<const char*, L> kLookup[] = {
    {"normal", L::Normal},           {"no-session-id", L::NoSessionId},   {"short-session-id", L::ShortSessionId},
    {"other-account-key", L::OtherAccountKey}, {"low-iterations", L::LowIterations},
    {"other-method", L::OtherMethod}, {"no-user-auth", L::NoUserAuth}, {"group-method", L::GroupMethod},
};
constexpr std::pair<const char*, B> kUserB[] = {
    {"normal", B::Normal}, {"zero", B::Zero}, {"n", B::N}, {"n-plus-one", B::NPlusOne}, {"odd-length", B::OddLength},
};
constexpr std::pair<const char*, H> kServerHash[] = {
    {"normal", H::Normal}, {"wrong", H::Wrong}, {"short", H::Short}, {"long", H::Long}, {"padded", H::Padded},
};
constexpr std::pair<const char*, C> kCompletion[] = {{"normal", C::Normal}, {"other-user", C::OtherUser}};

}  // namespace

std::optional<SignInScript> parse_sign_in_script(const std::string& json_text) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  const auto j = nlohmann::json::parse(json_text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // Refusing unknown keys keeps a misspelt knob from passing as an unscripted, normal sign-in.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "lookup" && k != "userB" && k != "serverHash" && k != "completion") return std::nullopt;
  }
  SignInScript s;
  if (!read_knob(j, "lookup", kLookup, s.lookup) || !read_knob(j, "userB", kUserB, s.user_b) ||
      !read_knob(j, "serverHash", kServerHash, s.server_hash) || !read_knob(j, "completion", kCompletion, s.completion))
    return std::nullopt;
  return s;
}

}  // namespace tev_test_server
