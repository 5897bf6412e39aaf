// Every item fixture's stored "ainfo" is the subtitle its item computes
// (under TZ=UTC and the C locale, in a child process).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "foundation/tev-json/json_document.h"
#include "model/tev-locale-util-item/subtitle.h"
#include "model/tev-model-item/item.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_locale_util::item {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ModelSubtitles, EveryFixtureStoresItsOwnSubtitle) {
  const tev_testing::ChildResult child = tev_testing::run_test_in_child(
      "ModelSubtitlesChild.Fixtures", {{"TZ", "UTC0"}, {"LANG", "C"}, {"LC_ALL", "C"}});
  EXPECT_EQ(child.exit_code, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
}

TEST(ModelSubtitlesChild, Fixtures) {
  TEV_CHILD_ONLY();
  std::set<std::string> templates;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(TEV_SOURCE_DIR) / "testing" / "item-fixtures")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    auto doc = tev_json::Document::parse(read_file(entry.path()));
    ASSERT_TRUE(doc.has_value()) << name;
    const tev_json::Json& fixture = doc.value().json();
    tev_model_item::ItemMetadata metadata;
    const std::string template_id = fixture.at("templateUuid").get<std::string>();
    templates.insert(template_id);
    metadata.category = tev_vq_schema::categories::Category::from(template_id);
    metadata.created_at = fixture.at("createdAt").get<std::int64_t>();
    const auto& overview = fixture.at("overview");
    const tev_model_item::Item item = tev_model_item::Item::from_stored_documents(
        metadata, std::make_shared<const tev_json::Json>(overview),
        std::make_shared<const tev_json::Json>(fixture.at("details")));
    const std::string stored = overview.contains("ainfo") ? overview.at("ainfo").get<std::string>() : "";
    EXPECT_EQ(compute_subtitle_wasm(item), stored) << name;
  }
  // Every known template id and one custom id.
  EXPECT_EQ(templates.size(), tev_vq_schema::categories::kKnownCategoryCount + 1);
}

}  // namespace
}  // namespace tev_locale_util::item
