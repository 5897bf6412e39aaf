// Test-only access to the copied URL Standard test data.
#ifndef TEV_FOUNDATION_TEV_URL_TESTING_DATA_H_
#define TEV_FOUNDATION_TEV_URL_TESTING_DATA_H_

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tev_url::testing_data {

inline std::string source_dir() {
  if (const char* env = std::getenv("TEV_SOURCE_DIR")) return env;
#ifdef TEV_SOURCE_DIR
  return TEV_SOURCE_DIR;
#else
  return ".";
#endif
}

// Replaces each \uXXXX escape of an unpaired surrogate by \uFFFD: the test
// inputs are JavaScript strings, whose lone surrogates reach a URL parser as
// U+FFFD.
inline std::string replace_lone_surrogate_escapes(const std::string& text) {
  auto surrogate_at = [&](std::size_t i, bool high) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    unsigned v = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const char c = text[k];
      const int d = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
    }
    return high ? (v >= 0xD800 && v <= 0xDBFF) : (v >= 0xDC00 && v <= 0xDFFF);
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out.push_back(text[i++]);
    } else if (surrogate_at(i, true) && surrogate_at(i + 6, false)) {
      out.append(text, i, 12);
      i += 12;
    } else if (surrogate_at(i, true) || surrogate_at(i, false)) {
      out.append("\\uFFFD");
      i += 6;
    } else {
      out.append(text, i, 2);  // any other escape, "\\\\" included
      i += 2;
    }
  }
  return out;
}

// testdata/<name> as JSON (null when the file cannot be read).
inline nlohmann::json load_test_data(const std::string& name) {
  std::ifstream file(source_dir() + "/foundation/tev-url/testdata/" + name);
  if (!file) return nullptr;
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogate_escapes(text.str()), nullptr,
                               /*allow_exceptions=*/false);
}
inline nlohmann::json load_url_test_data() { return load_test_data("urltestdata.json"); }

}  // namespace tev_url::testing_data

#endif  // TEV_FOUNDATION_TEV_URL_TESTING_DATA_H_
