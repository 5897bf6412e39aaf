/*
 * Checks that typed ids keep their text byte for byte and that copies share it, whether it is
 * counted or static. Sharing is shown by comparing data pointers, since equal text alone would
 * also hold for deep copies. Comparison, hashing, threads and JSON are then tested on the same id
 * type, with the rules on mixing marker types checked at compile time.
 */
#include "foundation/tev-uuid/uuid.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/tev-uuid/item_ids.h"

namespace tev_uuid {
namespace {

static_assert(!std::is_convertible_v<Uuid<Vault>, Uuid<Item>>);
// Constructibility also covers explicit construction, which the convertibility check above does
// not.
static_assert(!std::is_constructible_v<Uuid<Vault>, Uuid<Item>>);
static_assert(!std::is_convertible_v<std::string, Uuid<Item>>);  // made explicitly only

// constinit stops the build if this id would need initialisation at run time.
constinit const Uuid<Vault> kStaticVault = Uuid<Vault>::from_static("static-vault");

TEST(Uuid, TextIsKeptUncheckedAndUnchanged) {
  // The last text is not valid UTF-8 and the one before it holds a line feed, so checking or
  // escaping would show up.
  for (std::string_view text : {"", "abc", "6b1a3f1e-2f0a-4f7e-9d0a-1c2b3c4d5e6f", "ONE two\n", "\xff\x01"}) {
    const Uuid<Item> id{std::string(text)};
    EXPECT_EQ(id.as_str(), text);
    EXPECT_EQ(tev_log::to_log_string(id), text);
    EXPECT_EQ(fmt::format("{}", id), text);
    // Debug style through the log adapter shows the same, unquoted.
    EXPECT_EQ(fmt::format("{:?}", tev_log::display(id)), text);
  }
}

TEST(Uuid, CopiesShareOneImmutableText) {
  const Uuid<Group> a{std::string("group-id")};
  const Uuid<Group> b = a;  // NOLINT: the copy is the point
  EXPECT_EQ(a.as_str().data(), b.as_str().data());
  Uuid<Group> c{std::string("other")};
  // Assignment takes its source by value and swaps, so the block holding "other" is released with
  // the temporary.
  c = a;
  EXPECT_EQ(c.as_str().data(), a.as_str().data());
}

TEST(Uuid, TextOutlivesTheIdItWasMadeFor) {
  std::vector<Uuid<Item>> survivors;
  {
    Uuid<Item> first{std::string(100, 'x')};
    // The copy raises the count to 2; the end of the scope lowers it to 1, which keeps the text
    // alive.
    survivors.push_back(first);
  }
  EXPECT_EQ(survivors[0].as_str(), std::string(100, 'x'));
}

TEST(Uuid, EqualityAndOrderingByBytes) {
  const Uuid<User> a{"a"}, b{"b"}, upper_b{"B"}, high{"\xc3\xa9"}, a2{std::string("a")};
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
  EXPECT_LT(upper_b, a);  // 'B' (0x42) before 'a' (0x61)
  // As a signed char, 0xc3 would be -61 and sort before 'b' (0x62).
  EXPECT_LT(b, high);     // bytes compare unsigned
  EXPECT_LT(Uuid<User>(""), a);
  std::map<Uuid<User>, int> ordered{{b, 2}, {high, 3}, {upper_b, 0}, {a, 1}};
  std::vector<std::string_view> keys;
  // The views stay valid because the map still owns the ids they point into.
  for (const auto& [k, v] : ordered) keys.push_back(k.as_str());
  EXPECT_EQ(keys, (std::vector<std::string_view>{"B", "a", "b", "\xc3\xa9"}));
}

TEST(Uuid, StaticIdsBehaveLikeOthers) {
  EXPECT_EQ(kStaticVault.as_str(), "static-vault");
  // One side is static and the other counted, so equality has to go by text and not by address.
  EXPECT_EQ(kStaticVault, Uuid<Vault>("static-vault"));
  const Uuid<Vault> copy = kStaticVault;
  // A static id has no block, so its copy takes only the view and leaves no count to keep.
  EXPECT_EQ(copy.as_str().data(), kStaticVault.as_str().data());
}

TEST(Uuid, DefaultIsTheEmptyId) {
  constexpr Uuid<File> empty;
  EXPECT_EQ(empty.as_str(), "");
  // The right side owns a counted block with an empty text, while the default id has none; they
  // still compare equal.
  EXPECT_EQ(empty, Uuid<File>(std::string()));
}

TEST(ItemSpecifier, CopiesShareTheTexts) {
  const ItemSpecifier ids{SharedText::from_static("invalid-account"), Uuid<Vault>("v1"), Uuid<Item>("i1")};
  const ItemSpecifier copy = ids;  // NOLINT: the copy is the point
  EXPECT_EQ(copy, ids);
  EXPECT_EQ(copy.account_uuid.view(), "invalid-account");
  EXPECT_EQ(copy.item_uuid.as_str().data(), ids.item_uuid.as_str().data());
  // Only the account text differs, so this shows that it takes part in the comparison.
  EXPECT_NE(copy, (ItemSpecifier{SharedText("other"), ids.vault_uuid, ids.item_uuid}));
}

TEST(Uuid, HashMatchesEquality) {
  std::unordered_map<Uuid<Item>, int> by_id;
  by_id[Uuid<Item>("x")] = 1;
  // Finds the entry made from the literal and overwrites its 1 with 2, which leaves two keys after
  // "y" is added.
  by_id[Uuid<Item>(std::string("x"))] = 2;
  by_id[Uuid<Item>("y")] = 3;
  EXPECT_EQ(by_id.size(), 2u);
  EXPECT_EQ(by_id.at(Uuid<Item>::from_static("x")), 2);
}

TEST(Uuid, SharedAcrossThreads) {
  const Uuid<Share> id{std::string("shared-between-threads")};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread captures its own copy, and each pass adds and drops one reference on the shared
    // count. A lost update could free the text while others still read it.
    threads.emplace_back([id] {
      for (int i = 0; i < 2000; ++i) {
        Uuid<Share> copy = id;
        if (copy.as_str() != "shared-between-threads") std::abort();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(id.as_str(), "shared-between-threads");
}

TEST(UuidJson, ReadsAnyStringUnchecked) {
  struct Case {
    std::string_view json, text;
  };
  // Escapes are resolved and spaces outside the quotes are skipped, while letter case and spaces
  // inside them are kept.
  const Case cases[] = {
      {"\"abc\"", "abc"},
      {"\"\"", ""},
      {"\"not a uuid at all\"", "not a uuid at all"},
      {"\"a\\u0062c\"", "abc"},
      {" \"6B1A3F1E-2F0A\" ", "6B1A3F1E-2F0A"},
  };
  for (const auto& c : cases) {
    auto id = tev_json::from_text<Uuid<Vault>>(c.json);
    ASSERT_TRUE(id.has_value()) << c.json;
    EXPECT_EQ(id.value().as_str(), c.text);
    EXPECT_EQ(tev_log::to_log_string(id.value()), c.text);
  }
}

TEST(UuidJson, OtherTypesFailWithTheTypeError) {
  auto id = tev_json::from_text<Uuid<Item>>("5");
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error().message(), "invalid type: integer `5`, expected a string");
  // A null is an error too; it does not become the empty id.
  EXPECT_FALSE(tev_json::from_text<Uuid<Item>>("null").has_value());
}

TEST(UuidJson, WritesTheTextAsAString) {
  // The quote inside the id gains a backslash, so three characters become six with the outer
  // quotes.
  EXPECT_EQ(tev_json::to_json_string(Uuid<Item>("a\"b")).value(), "\"a\\\"b\"");
  EXPECT_EQ(tev_json::to_json_string(std::vector<Uuid<Item>>{Uuid<Item>("x"), Uuid<Item>("")}).value(),
            "[\"x\",\"\"]");
  // Inside a record and read back.
  auto back = tev_json::from_text<std::vector<Uuid<Item>>>("[\"x\",\"\"]");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back.value(), (std::vector<Uuid<Item>>{Uuid<Item>("x"), Uuid<Item>("")}));
}

}  // namespace
}  // namespace tev_uuid
