// Test-only: the item fixtures of testing/item-fixtures (see its README).
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_TESTING_FIXTURE_FILES_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_TESTING_FIXTURE_FILES_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tev_item_format::testing {

inline std::filesystem::path fixtures_dir() {
  return std::filesystem::path(TEV_SOURCE_DIR) / "testing" / "item-fixtures";
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every fixture's file name and text, in name order.
inline std::vector<std::pair<std::string, std::string>> fixture_texts() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures_dir())) {
    if (entry.path().extension() != ".json") continue;
    out.emplace_back(entry.path().filename().string(), read_file(entry.path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tev_item_format::testing

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_TESTING_FIXTURE_FILES_H_
