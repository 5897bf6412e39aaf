#include "crypto/tev-crypto-kid/key_id.h"

#include <gtest/gtest.h>

#include "foundation/tev-log/panic.h"

namespace tev_crypto_kid {
namespace {

std::string debug_string(const KeyId& id) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)log_debug(f, id);
  return out;
}

struct FormCase {
  std::string_view json;  // a JSON string holding the key id
  KeyId::Kind kind;
  std::string_view text;
  std::string_view log;
  std::string_view debug;
};

TEST(KeyId, FormsOfEachText) {
  const FormCase cases[] = {
      {R"("mp")", KeyId::Kind::Mp, "mp", "Mp", "Mp"},
      {R"("ap")", KeyId::Kind::Ap, "ap", "Ap", "Ap"},
      {R"("MP")", KeyId::Kind::Uuid, "MP", "Uuid(MP)", R"(Uuid(KeysetUuid("MP")))"},
      {R"("Mp")", KeyId::Kind::Uuid, "Mp", "Uuid(Mp)", R"(Uuid(KeysetUuid("Mp")))"},
      {R"(" mp")", KeyId::Kind::Uuid, " mp", "Uuid( mp)", R"(Uuid(KeysetUuid(" mp")))"},
      {R"("mp ")", KeyId::Kind::Uuid, "mp ", "Uuid(mp )", R"(Uuid(KeysetUuid("mp ")))"},
      {R"("")", KeyId::Kind::Uuid, "", "Uuid()", R"(Uuid(KeysetUuid("")))"},
      {R"("k\"1")", KeyId::Kind::Uuid, "k\"1", "Uuid(k\"1)", R"(Uuid(KeysetUuid("k\"1")))"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.json);
    auto id = tev_json::from_text<KeyId>(c.json);
    ASSERT_TRUE(id.has_value()) << id.error().display();
    EXPECT_EQ(id->kind(), c.kind);
    EXPECT_EQ(id->text(), c.text);
    EXPECT_EQ(tev_log::to_log_string(*id), c.log);
    EXPECT_EQ(debug_string(*id), c.debug);
    EXPECT_EQ(*id, KeyId::from_cow(c.text));
    auto written = tev_json::to_json_string(*id);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, c.json);
  }
}

TEST(KeyId, AsUuidOnlyForOrdinaryIds) {
  EXPECT_EQ(KeyId::mp().as_uuid(), nullptr);
  EXPECT_EQ(KeyId::ap().as_uuid(), nullptr);
  EXPECT_EQ(KeyId::cek().as_uuid(), nullptr);
  KeyId empty = KeyId::from_cow("");
  ASSERT_NE(empty.as_uuid(), nullptr);
  EXPECT_EQ(empty.as_uuid()->as_str(), "");
}

TEST(KeyId, Equality) {
  KeyId a = KeyId::from_cow(std::string("key-1"));
  KeyId shared = a;
  KeyId separate = KeyId::from_cow(std::string_view("key-1"));
  EXPECT_EQ(a, shared);
  EXPECT_EQ(a, separate);
  EXPECT_EQ(shared.as_uuid()->as_str().data(), a.as_uuid()->as_str().data());  // copies share the text
  EXPECT_NE(KeyId::from_cow("Key-1"), a);
  EXPECT_NE(KeyId::mp(), KeyId::from_cow("MP"));
  EXPECT_NE(KeyId::mp(), KeyId::ap());
  // An ordinary id made directly keeps even the marker text, and is not the marker.
  EXPECT_NE(KeyId::uuid(KeysetUuid("mp")), KeyId::mp());
}

TEST(KeyId, NonStringJsonFails) {
  for (std::string_view json : {"5", "null", "[]", "{}", "true"}) {
    auto id = tev_json::from_text<KeyId>(json);
    ASSERT_FALSE(id.has_value()) << json;
    EXPECT_NE(id.error().message().find("invalid type"), std::string::npos) << id.error().message();
  }
}

TEST(KeyId, CekHasNoText) {
  KeyId cek = KeyId::cek();
  EXPECT_EQ(tev_log::to_log_string(cek), "Cek");
  EXPECT_EQ(debug_string(cek), "Cek");
  try {
    (void)cek.text();
    FAIL() << "Cek produced a text";
  } catch (const tev_log::Panic& p) {
    EXPECT_EQ(p.message(), "Content encryption keys do not have an actual key ID");
  }
  EXPECT_THROW((void)tev_json::to_json_string(cek), tev_log::Panic);
}

}  // namespace
}  // namespace tev_crypto_kid
