// Every fixture of testing/item-fixtures loads and, saved onto copies of its
// documents without an edit, comes back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/item.h"
#include "model/tev-model-item/json/overview_keys.h"
#include "model/tev-model-item/json/sections.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_model_item::testing::dump;
using tev_model_item::testing::parse;

std::filesystem::path fixtures_dir() { return std::filesystem::path(TEV_SOURCE_DIR) / "testing" / "item-fixtures"; }

// Binary mode keeps the bytes as they are on disk, with no newline translation. A file that cannot
// be opened yields an empty string here and no error of its own.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ModelFixtures, EveryCategoryRoundTripsByteForByte) {
  // Both sets gather over the whole loop and are checked after it, because a category or a log
  // message may come from just one fixture.
  std::set<std::string> templates;
  std::set<std::pair<tev_log::Level, std::string>> log;
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures_dir())) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    const std::string name = entry.path().filename().string();
    const Json fixture = parse(read_file(entry.path()));
    ASSERT_TRUE(fixture.is_object()) << name;
    templates.insert(fixture["templateUuid"].get<std::string>());
    const auto overview = std::make_shared<const Json>(fixture["overview"]);
    const auto details = std::make_shared<const Json>(fixture["details"]);

    // The capture lives for one iteration and has to exist before the load, or the loader's
    // records would be missed.
    tev_log::testing::ScopedLogCapture capture;
    ItemMetadata metadata;
    // The file name serves as the item id, which is why the expected messages below end in names
    // such as "login.json".
    metadata.id = tev_uuid::Uuid<tev_uuid::Item>(name);
    metadata.category = tev_vq_schema::categories::Category::from(fixture["templateUuid"].get<std::string>());
    metadata.created_at = fixture["createdAt"].get<std::int64_t>();
    const Item item = Item::from_stored_documents(metadata, overview, details);
    // Copied before the saves run, so the log set holds load records only; repeats across fixtures
    // collapse into one entry.
    for (const auto& r : capture.records()) log.emplace(r.level, r.message);

    // The stored documents are shared and const, so each save edits a copy. With the keep rule on,
    // members the loader could not use have to survive as well.
    Json overview_copy = *item.stored_overview;
    save_overview(overview_copy, item.overview, item.overview.subtitle, KeepUnread::on());
    EXPECT_EQ(dump(overview_copy), dump(*overview)) << name;
    Json details_copy = *item.stored_details;
    save_details(details_copy, item.details, KeepUnread::on());
    EXPECT_EQ(dump(details_copy), dump(*details)) << name;

    // Each fixture must carry readable sections as well as unreadable entries in these four lists;
    // otherwise the round trip would pass without exercising the unread path for that category.
    EXPECT_FALSE(item.details.sections.empty()) << name;
    EXPECT_FALSE(item.details.unrecognized_sections.empty()) << name;
    EXPECT_FALSE(item.overview.unrecognized_urls.empty()) << name;
    EXPECT_FALSE(item.overview.unrecognized_apps.empty()) << name;
    EXPECT_FALSE(item.overview.unrecognized_locations.empty()) << name;
  }
  // 32 files and the 32 distinct ids below together mean one fixture per category. A new fixture
  // needs both the count and the list extended.
  EXPECT_EQ(count, 32u);
  for (const char* id : {"001", "002", "003", "004", "005", "006", "100", "101", "102", "103", "104", "105", "106",
                         "107", "108", "109", "110", "111", "112", "113", "114", "115", "910", "0$$", "116", "099",
                         "900", "909", "912", "913", "914", "custom-template-7"}) {
    EXPECT_TRUE(templates.count(id)) << id;
  }
  using tev_log::Level;
  // Level and full text must match, trailing spaces included. Only presence is checked, so
  // additional records do not fail the test.
  const std::pair<Level, std::string> expected[] = {
      {Level::Warn, "ItemUrl is not an object in item login.json"},
      {Level::Warn, "failed to load AppId for item "},
      {Level::Warn, "ItemLocation is not an object in item login.json"},
      {Level::Error, "Failed to parse lat/long location for item login.json"},
      {Level::Warn, "icons.details.nonce has wrong len"},
      {Level::Warn, "missing icons.details.nonce"},
      {Level::Warn, "unable to load LoginField as object"},
      {Level::Warn, "invalid time value for PasswordHistory item"},
      {Level::Warn, "unable to load invalid PasswordHistory object data"},
      {Level::Warn, "unable to load invalid SectionField object data"},
      {Level::Warn, "failed to load Section for item "},
      {Level::Error, "Failed to load email for managed application field"},
      {Level::Error, "Failed to deserialize managed application field: \"v\" is not a JSON object"},
  };
  for (const auto& e : expected) EXPECT_TRUE(log.count(e)) << e.second;
}

}  // namespace
}  // namespace tev_model_item::json
