#include "sdk/tev-sdk-secret-reference/resolve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-secret-reference/resolve_batch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_secret_reference {
namespace {

using namespace testing;  // NOLINT
using tev_model_item::Item;
using tev_model_item::ItemState;
namespace api = tev_sdk_decrypted_item_api;

Item item_with_password(std::string title, std::string password, ItemState state = ItemState::Active) {
  Item item = titled_item(std::move(title), state);
  item.details.login_fields = {login_field("username", "user of " + item.overview.title),
                               login_field("password", std::move(password))};
  return item;
}

std::string resolved(FakeItemService& items, std::string_view reference) {
  const Secret value = tev_async::block_on(resolve(items, reference));
  if (value.has_value()) return std::string(value->view());
  return "error " + std::string(value.error().name());
}

std::string display_of(FakeItemService& items, std::string_view reference) {
  const Secret value = tev_async::block_on(resolve(items, reference));
  return value.has_value() ? "no error" : value.error().display();
}

BatchResult batch(FakeItemService& items, std::vector<std::string> references) {
  auto result = tev_async::block_on(resolve_batch(items, std::move(references)));
  EXPECT_TRUE(result.has_value()) << result.error().display();
  return result.has_value() ? std::move(result).value() : BatchResult{};
}

std::string entry(const BatchResult& result, const std::string& text) {
  const auto found = result.find(text);
  if (found == result.end()) return "missing";
  if (found->second.has_value()) return std::string(found->second->value.view());
  return "error " + std::string(found->second.error().name());
}

std::string ref(std::string_view vault, std::string_view item, std::string_view field) {
  return "tev://" + std::string(vault) + "/" + std::string(item) + "/" + std::string(field);
}

// Two vaults differing only in case, one with an item titled "Login".
struct Account {
  FakeItemService items;
  VaultId private_vault = items.add_vault("Private");
  VaultId twin_upper = items.add_vault("Twin");
  VaultId twin_lower = items.add_vault("twin");
  ItemId login = items.add_item(private_vault, item_with_password("Login", "pw-login"));
  ItemId archived = items.add_item(private_vault, item_with_password("Old Login", "pw-old", ItemState::Archived));
};

TEST(Resolve, VaultsAndItemsByTitleOrId) {
  Account a;
  struct Case {
    std::string reference;
    const char* want;
  };
  const std::string vault_id(a.private_vault.as_str());
  const std::string item_id(a.login.as_str());
  const Case cases[] = {
      {ref("Private", "Login", "password"), "pw-login"},
      {ref("private", "LOGIN", "username"), "user of Login"},
      {ref(vault_id, "Login", "password"), "pw-login"},
      {ref("Private", item_id, "password"), "pw-login"},
      {ref(vault_id, item_id, "password"), "pw-login"},
      {ref("Twin", "Login", "password"), "error TooManyVaults"},
      {ref("twin", "Login", "password"), "error TooManyVaults"},
      {ref("Nowhere", "Login", "password"), "error NoVaultMatched"},
      {ref("Private", "Nothing", "password"), "error NoItemMatched"},
      // An archived item is never matched by title.
      {ref("Private", "Old Login", "password"), "error NoItemMatched"},
      // By id in a vault found by title it is not active; by id in a vault
      // given by id that failure is dropped and the titles are tried.
      {ref("Private", std::string(a.archived.as_str()), "password"), "error ItemNotActive"},
      {ref(vault_id, std::string(a.archived.as_str()), "password"), "error NoVaultMatched"},
      {"Private/Login/password", "error Parsing"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(a.items, c.reference), c.want) << c.reference;
  EXPECT_EQ(display_of(a.items, "tev://Private/Login"),
            "the secret reference could not be parsed: secret reference has invalid format - must be "
            "\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\"");
}

TEST(Resolve, ListsVaultsOnlyWhenTheIdAttemptFails) {
  Account a;
  EXPECT_EQ(resolved(a.items, ref(a.private_vault.as_str(), a.login.as_str(), "password")), "pw-login");
  EXPECT_EQ(a.items.list_vaults_calls(), 0u);
  EXPECT_EQ(a.items.overview_calls().size(), 0u);
  EXPECT_EQ(resolved(a.items, ref("Private", "Login", "password")), "pw-login");
  EXPECT_EQ(a.items.list_vaults_calls(), 1u);
  EXPECT_EQ(a.items.overview_calls().size(), 1u);
}

TEST(Resolve, TheIdIsTriedBeforeTheTitle) {
  FakeItemService items;
  const VaultId by_id = items.add_vault("Elsewhere");
  // A vault titled with the other vault's id.
  const VaultId titled = items.add_vault(std::string(by_id.as_str()));
  items.add_item(by_id, item_with_password("Login", "in-the-id-vault"));
  items.add_item(titled, item_with_password("Login", "in-the-titled-vault"));
  const std::string reference = ref(by_id.as_str(), "Login", "password");
  EXPECT_EQ(resolved(items, reference), "in-the-id-vault");
  // The batch takes titles first.
  EXPECT_EQ(entry(batch(items, {reference}), reference), "in-the-titled-vault");
}

TEST(Resolve, VaultsWithoutANameAndServiceFailures) {
  FakeItemService items;
  const VaultId named = items.add_vault("Named");
  items.add_item(named, item_with_password("Login", "pw"));
  items.add_vault(std::nullopt);
  EXPECT_EQ(display_of(items, ref("Named", "Login", "password")), "vault name is missing in the vault attributes");
  EXPECT_EQ(entry(batch(items, {ref("Named", "Login", "password")}), ref("Named", "Login", "password")), "pw");

  FakeItemService bare;
  bare.add_vault("x", false);
  EXPECT_EQ(display_of(bare, ref("x", "Login", "password")), "vault attributes are missing for the provided vault");

  Account a;
  a.items.fail_next_list_vaults(api::Error::rate_limited("performing a vault operation"));
  const Secret limited = tev_async::block_on(resolve(a.items, ref("Private", "Login", "password")));
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimitExceeded);
  EXPECT_EQ(limited.error().display(), "performing a vault operation: rate limit exceeded");

  a.items.fail_next_overviews(api::Error::forbidden("no access"));
  EXPECT_EQ(display_of(a.items, ref("Private", "Login", "password")),
            "unable to retrieve item: you do not have the right permissions to perform this action: no access");
}

TEST(ResolveBatch, OneOutcomePerDistinctText) {
  Account a;
  EXPECT_TRUE(batch(a.items, {}).empty());
  EXPECT_EQ(a.items.list_vaults_calls(), 1u);

  const std::string good = ref("Private", "Login", "password");
  const std::string bad = "tev://Private/Login";
  const BatchResult result = batch(a.items, {good, good, bad, ref("Twin", "Login", "password"),
                                             ref("Private", "Login", "nothing"), ref("Private", "Old Login", "password")});
  EXPECT_EQ(result.size(), 5u);
  EXPECT_EQ(entry(result, good), "pw-login");
  EXPECT_EQ(entry(result, bad), "error Parsing");
  EXPECT_EQ(entry(result, ref("Twin", "Login", "password")), "error TooManyVaults");
  EXPECT_EQ(entry(result, ref("Private", "Login", "nothing")), "error FieldNotFound");
  EXPECT_EQ(entry(result, ref("Private", "Old Login", "password")), "error NoItemMatched");
  // The ids are the item's and its vault's.
  const auto& resolved_entry = result.at(good);
  ASSERT_TRUE(resolved_entry.has_value());
  EXPECT_EQ(resolved_entry->item_id, a.login);
  EXPECT_EQ(resolved_entry->vault_id, a.private_vault);
}

TEST(ResolveBatch, RequestCounts) {
  FakeItemService items;
  const VaultId vault = items.add_vault("Big");
  std::vector<std::string> references;
  for (int i = 0; i < 120; ++i) {
    const ItemId id = items.add_item(vault, item_with_password("Item " + std::to_string(i), "pw" + std::to_string(i)));
    references.push_back(ref(vault.as_str(), id.as_str(), "password"));
  }
  const BatchResult result = batch(items, references);
  ASSERT_EQ(result.size(), 120u);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(entry(result, references[i]), "pw" + std::to_string(i));
  EXPECT_EQ(items.list_vaults_calls(), 1u);
  EXPECT_TRUE(items.overview_calls().empty());
  const auto calls = items.batch_calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].size(), 50u);
  EXPECT_EQ(calls[1].size(), 50u);
  EXPECT_EQ(calls[2].size(), 20u);

  // Two fields of one item: one id fetched once. Titles: one listing per vault.
  FakeItemService small;
  const VaultId v = small.add_vault("V");
  const ItemId one = small.add_item(v, item_with_password("One", "p1"));
  small.add_item(v, item_with_password("Two", "p2"));
  const BatchResult fields = batch(small, {ref("V", one.as_str(), "username"), ref("V", one.as_str(), "password"),
                                           ref("V", "One", "password"), ref("V", "Two", "password")});
  EXPECT_EQ(entry(fields, ref("V", "Two", "password")), "p2");
  EXPECT_EQ(entry(fields, ref("V", one.as_str(), "username")), "user of One");
  ASSERT_EQ(small.batch_calls().size(), 1u);
  EXPECT_EQ(small.batch_calls()[0].size(), 2u);
  EXPECT_EQ(small.overview_calls().size(), 1u);
}

TEST(ResolveBatch, RepliesArePairedByItemId) {
  for (BatchReplyShape shape : {BatchReplyShape::OnePerId, BatchReplyShape::Reversed, BatchReplyShape::Deduplicated}) {
    FakeItemService items;
    items.set_batch_reply_shape(shape);
    const VaultId v = items.add_vault("V");
    const ItemId first = items.add_item(v, item_with_password("First", "p-first"));
    const ItemId second = items.add_item(v, item_with_password("Second", "p-second"));
    const BatchResult result =
        batch(items, {ref("V", first.as_str(), "password"), ref("V", second.as_str(), "password"),
                      ref("V", first.as_str(), "username")});
    EXPECT_EQ(entry(result, ref("V", first.as_str(), "password")), "p-first");
    EXPECT_EQ(entry(result, ref("V", second.as_str(), "password")), "p-second");
    EXPECT_EQ(entry(result, ref("V", first.as_str(), "username")), "user of First");
  }
}

TEST(ResolveBatch, AbsentItemsAndWholeCallFailures) {
  // An id the server answers with null is looked up as a title.
  FakeItemService items;
  const VaultId v = items.add_vault("V");
  items.add_item(v, item_with_password("Present", "p"));
  const std::string unknown = "unknown0000000000000000000";
  // An item titled with the unknown id is found that way.
  items.add_item(v, item_with_password("titled0000000000000000000x", "by-title"));
  BatchResult result =
      batch(items, {ref("V", unknown, "password"), ref("V", "titled0000000000000000000x", "password")});
  EXPECT_EQ(entry(result, ref("V", unknown, "password")), "error NoItemMatched");
  EXPECT_EQ(entry(result, ref("V", "titled0000000000000000000x", "password")), "by-title");

  // A reply without the null cannot be paired: the whole call fails.
  items.set_batch_reply_shape(BatchReplyShape::NullsDropped);
  auto unpaired = tev_async::block_on(resolve_batch(items, {ref("V", unknown, "password"), ref("V", "Present", "password")}));
  ASSERT_FALSE(unpaired.has_value());
  EXPECT_EQ(unpaired.error().display(), kBatchInconsistency);

  Account a;
  auto archived = tev_async::block_on(resolve_batch(a.items, {ref("Private", a.archived.as_str(), "password")}));
  ASSERT_FALSE(archived.has_value());
  EXPECT_EQ(archived.error().display(), "item is not in an active state");

  a.items.fail_next_batch(api::Error::request_library("reset"));
  auto failed = tev_async::block_on(resolve_batch(a.items, {ref("Private", "Login", "password")}));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().display(), "unable to retrieve multiple items: reset");

  a.items.fail_next_list_vaults(api::Error::session_expired());
  auto no_vaults = tev_async::block_on(resolve_batch(a.items, {}));
  ASSERT_FALSE(no_vaults.has_value());
  EXPECT_EQ(no_vaults.error().display(), "unable to retrieve vaults: session expired");

  // A failed overview listing is that reference's error and is not cached.
  a.items.fail_next_overviews(api::Error::request_library("reset"));
  result = batch(a.items, {ref("Private", "Login", "password"), ref("Private", a.login.as_str(), "username")});
  const auto& by_title = result.at(ref("Private", "Login", "password"));
  ASSERT_FALSE(by_title.has_value());
  EXPECT_EQ(by_title.error().display(), "unable to retrieve multiple items: reset");
  EXPECT_EQ(entry(result, ref("Private", a.login.as_str(), "username")), "user of Login");
}

TEST(ResolveBatch, MergeNeedsEveryReferenceInSomeStage) {
  ParsedReferences parsed;
  parsed.insert_or_assign("tev://a/b/c", parse("tev://a/b/c"));
  parsed.insert_or_assign("tev://a/b", parse("tev://a/b"));
  StageErrors field_errors;
  field_errors.insert_or_assign(parse("tev://a/b/c").value(), Error::field_not_found());
  auto merged = merge_results(parsed, {}, {}, {}, std::move(field_errors));
  ASSERT_TRUE(merged.has_value());
  EXPECT_EQ(merged->at("tev://a/b/c").error().kind(), ErrorKind::FieldNotFound);
  EXPECT_EQ(merged->at("tev://a/b").error().kind(), ErrorKind::Parsing);
  auto lost = merge_results(std::move(parsed), {}, {}, {}, {});
  ASSERT_FALSE(lost.has_value());
  EXPECT_EQ(lost.error().display(), kBatchInconsistency);
}

}  // namespace
}  // namespace tev_sdk_secret_reference
