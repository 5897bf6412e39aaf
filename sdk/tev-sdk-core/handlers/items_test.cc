/*
 * Runs item operations end to end through handle_authenticated_invocation and compares the JSON
 * text or error that comes back with the expected one. Every test builds its own Fixture, whose
 * client shares one FakeItemService with the test, so a refusal or failure set on the service
 * shows up in a later run's Outcome. The service also records the calls it receives, and those
 * records add up over a test: an expected count covers the runs made so far, not just the last
 * one.
 */
#include "sdk/tev-sdk-core/handlers/items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
namespace items = tev_sdk_secret_reference::testing;
namespace api = tev_sdk_decrypted_item_api;
using tev_model_item::ItemState;
using model::item_overview::ItemListFilter;

// Start of the display text for refused input; the cases that use it append only the message of
// the check that failed.
constexpr const char* kInvalid = "invalid user input: encountered the following errors: ";

// Members are initialized in declaration order, and both client and vault are built from service,
// so service has to stay first.
struct Fixture {
  std::shared_ptr<FakeItemService> service = std::make_shared<FakeItemService>();
  std::shared_ptr<Client> client = std::make_shared<Client>(service);
  tev_uuid::Uuid<tev_uuid::Vault> vault = service->add_vault("Vault");

  tev_uuid::Uuid<tev_uuid::Item> add(std::string title, ItemState state = ItemState::Active) {
    tev_model_item::Item item = items::titled_item(std::move(title), state);
    item.metadata.category = tev_vq_schema::categories::CategoryKind::SecureNote;
    return service->add_item(vault, std::move(item));
  }
  // Blocks the calling thread until the operation has finished. It is const and reads only the
  // client pointer, which lets the threaded test call it on one Fixture from many threads.
  Outcome run(AuthenticatedInvocation::Operation operation) const {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  }
  // The titles ItemsList gives, or the error's JSON.
  std::string list(std::vector<ItemListFilter> filters) const {
    const Outcome out = run(operations::ItemsList{std::string(vault.as_str()), std::move(filters)});
    // A failed operation comes back as its JSON, so the caller's comparison prints the error
    // instead of failing on a missing value.
    if (!out.has_value()) return out.error().to_json();
    std::string titles;
    // Finds titles by text search, not by parsing. In [{"title":"d active"}] the key matches at 2,
    // the title starts at 2 + 9 = 11 and runs to the next quote, giving "d active;". A title
    // holding an escaped quote would be cut short there, so the titles used with list() must not
    // contain one.
    for (std::size_t at = out->view().find("\"title\":\""); at != std::string::npos; at = out->view().find("\"title\":\"", at + 1)) {
      // 9 is the length of "title":" with its three quotes and the colon.
      const std::size_t start = at + 9;
      titles += std::string(out->view().substr(start, out->view().find('"', start) - start)) + ";";
    }
    return titles;
  }
};

// The flags are positional, active first: by_state(false, true) keeps archived items only.
ItemListFilter by_state(bool active, bool archived) { return ItemListFilter{{active, archived}}; }

// Several filters must all accept an item: {active or archived} with {active} leaves the active
// ones, while {active} with {archived} leaves none. An empty filter list is not "everything"; it
// gives the active items only. The deleted item appears in no expected text, even when both flags
// are set.
TEST(ItemsList, DeletedItemsAreLeftOutAndFiltersNarrowInServiceOrder) {
  Fixture f;
  f.add("b active");
  f.add("a gone", ItemState::Deleted);
  f.add("c archived", ItemState::Archived);
  f.add("d active");
  struct Case {
    std::vector<ItemListFilter> filters;
    const char* want;
  } const cases[] = {
      {{}, "b active;d active;"},
      {{by_state(false, true)}, "c archived;"},
      {{by_state(true, true)}, "b active;c archived;d active;"},
      {{by_state(true, true), by_state(true, false)}, "b active;d active;"},
      {{by_state(true, false), by_state(false, true)}, ""},
      {{by_state(false, false)}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(f.list(c.filters), c.want) << c.filters.size();
  // One overview call per case, so even a filter that can match nothing, by_state(false, false),
  // still goes to the service.
  EXPECT_EQ(f.service->overview_calls().size(), std::size(cases));
}

// An empty vault is a success whose text is an empty JSON array, which differs from the empty text
// of operations without a result.
TEST(ItemsList, AServiceFailureIsMappedAndAnEmptyVaultListsNothing) {
  Fixture f;
  const Outcome empty = f.run(operations::ItemsList{std::string(f.vault.as_str()), {}});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty.value(), "[]");
  // Set after the empty listing, so that the failure meets the second run and not the first.
  f.service->fail_next_overviews(api::Error::rate_limited("listing items"));
  const Outcome limited = f.run(operations::ItemsList{std::string(f.vault.as_str()), {}});
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimitExceeded);
}

// A refusal of one item does not fail the operation: the Outcome has a value, and the reason sits
// in that item's own element beside the created ones.
TEST(ItemsCreateAll, ARefusedItemCarriesItsReasonAndTheOthersAreCreated) {
  Fixture f;
  f.service->refuse_saves_of("second", api::PatchItemFailedReason::ItemTooBig);
  std::vector<model::item::ItemCreateParams> params(3);
  const char* titles[] = {"first", "second", "third"};
  for (std::size_t i = 0; i < params.size(); ++i) {
    params[i].category = model::item_category::ItemCategory::SecureNote;
    params[i].vault_id = f.vault;
    params[i].title = titles[i];
  }
  const Outcome out = f.run(operations::ItemsCreateAll{std::string(f.vault.as_str()), params});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  // ItemTooBig is written as the type itemStatusTooBig, with null content and no message.
  EXPECT_NE(out->view().find(R"({"content":null,"error":{"type":"itemStatusTooBig"}})"), std::string::npos) << out->view();
  EXPECT_NE(out->view().find(R"("title":"first")"), std::string::npos);
  EXPECT_NE(out->view().find(R"("title":"third")"), std::string::npos);
  // The two position checks together pin the order first, refused, third. The refused element
  // carries no title, so its place in the array is what ties it to the second item.
  EXPECT_LT(out->view().find(R"("title":"first")"), out->view().find("itemStatusTooBig"));
  EXPECT_LT(out->view().find("itemStatusTooBig"), out->view().find(R"("title":"third")"));
  // A single service call holding three items, not one call per item.
  EXPECT_EQ(f.service->create_all_calls(), std::vector<std::size_t>{3});
}

// Covers two kinds of bad input: a fault in the request as a whole, which fails the operation, and
// an item that cannot be converted, which only fails its own element.
TEST(ItemsCreateAll, ChecksComeBeforeAnySaveAndNothingToSaveSendsNothing) {
  Fixture f;
  model::item::ItemCreateParams good;
  good.category = model::item_category::ItemCategory::SecureNote;
  good.vault_id = f.vault;
  good.title = "ok";
  model::item::ItemCreateParams elsewhere = good;
  elsewhere.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("othervault0000000000000001");
  model::item::ItemCreateParams bad_tags = good;
  // An empty tag makes the conversion of this item fail.
  bad_tags.tags = std::vector<std::string>{""};
  const std::string vault(f.vault.as_str());
  // The cases also fix the order of the checks. The first has both 101 items and a malformed vault
  // ID, and the batch size is what gets reported. The second has a malformed ID that also differs
  // from the item's vault, and the format is reported before the mismatch. In the third only the
  // middle item is in another vault, so comparing just the first or last item would miss it.
  struct Case {
    operations::ItemsCreateAll op;
    const char* want;
  } const cases[] = {
      {{"BAD", std::vector(101, good)}, "you can't create more than 100 items in one batch"},
      {{"BAD", {good}}, "the provided ID is not in a valid format"},
      {{vault, {good, elsewhere, good}},
       "multiple items can be created at once only within the same vault. one of the specified items had an "
       "inconsistent vault id"},
  };
  for (const Case& c : cases) {
    const Outcome out = f.run(c.op);
    ASSERT_FALSE(out.has_value()) << c.want;
    EXPECT_EQ(out.error().display(), std::string(kInvalid) + c.want);
  }
  // The only item fails conversion, so the operation succeeds with one error element and there is
  // nothing left to save.
  const Outcome none = f.run(operations::ItemsCreateAll{vault, {bad_tags}});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none.value(),
            R"({"individualResponses":[{"content":null,"error":{"type":"internal","message":"failed to convert to Item"}}]})");
  // Covers the three refused requests as well as the one whose single item was dropped.
  EXPECT_TRUE(f.service->create_all_calls().empty());
}

// Content must not be uploaded for a vault that will refuse the item, so the vault is asked before
// the first upload.
TEST(ItemsCreate, AVaultTheServiceRefusesTakesNoUpload) {
  Fixture f;
  f.service->refuse_vault(f.vault, api::Error::bad_input("ID does not correspond to a vault"));
  model::item::ItemCreateParams with_file;
  with_file.category = model::item_category::ItemCategory::SecureNote;
  with_file.vault_id = f.vault;
  with_file.title = "attached";
  with_file.sections = std::vector<model::item::ItemSection>{{"s", ""}};
  with_file.files = std::vector<model::item::FileCreateParams>{{"a.txt", {1, 2, 3}, "s", "f"}};
  // The same item with its content moved from files to document, so that both ways of attaching
  // content are covered.
  model::item::ItemCreateParams with_document = with_file;
  with_document.category = model::item_category::ItemCategory::Document;
  with_document.files.reset();
  with_document.document = model::item::DocumentCreateParams{"d.txt", {4}};
  // Has no content of its own; in the batches below it stands before the item that does, and is
  // refused along with it.
  model::item::ItemCreateParams plain = with_file;
  plain.files.reset();
  const std::string refused =
      R"({"name":"ItemApi","message":"bad input passed by the user: ID does not correspond to a vault"})";
  const std::string vault(f.vault.as_str());
  for (const auto& params : {with_file, with_document}) {
    const Outcome one = f.run(operations::ItemsCreate{params});
    ASSERT_FALSE(one.has_value());
    EXPECT_EQ(one.error().to_json(), refused);
    // The whole batch is refused, as a save into that vault would be.
    const Outcome batch = f.run(operations::ItemsCreateAll{vault, {plain, params}});
    ASSERT_FALSE(batch.has_value());
    EXPECT_EQ(batch.error().to_json(), refused);
  }
  EXPECT_TRUE(f.service->upload_calls().empty());
  EXPECT_TRUE(f.service->create_all_calls().empty());
  // Two kinds of content, each run once alone and once in a batch, make four runs with one check
  // each.
  EXPECT_EQ(f.service->vault_checks().size(), 4u);

  // Without content to upload nothing is checked ahead: the save itself reads the vault.
  (void)f.run(operations::ItemsCreateAll{vault, {plain}});
  EXPECT_EQ(f.service->vault_checks().size(), 4u);
  // The one-item batch reached the save call, although the vault is still set to be refused.
  EXPECT_EQ(f.service->create_all_calls(), std::vector<std::size_t>{1});
}

// An empty ID list is not answered locally, because the service would then have no chance to
// report a vault it does not know.
TEST(ItemsDeleteAll, NoIdsStillAskTheVault) {
  Fixture f;
  const std::string vault(f.vault.as_str());
  const Outcome none = f.run(operations::ItemsDeleteAll{{vault, {}}});
  ASSERT_TRUE(none.has_value()) << none.error().to_json();
  EXPECT_EQ(none.value(), R"({"individualResponses":{}})");
  // One call with an empty list of IDs, which is different from no call at all.
  EXPECT_EQ(f.service->batch_calls(), std::vector<std::vector<tev_uuid::Uuid<tev_uuid::Item>>>{{}});

  // The error can only surface below if the service is called in spite of the empty list.
  f.service->fail_next_batch(api::Error::item_not_found());
  const Outcome unknown = f.run(operations::ItemsDeleteAll{{"unknownvault00000000000001", {}}});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().to_json(), R"({"name":"ItemApi","message":"item couldn't be found"})");
  EXPECT_EQ(f.service->batch_calls().size(), 2u);
}

// Results for one client must not depend on what other threads run at the same time.
TEST(Items, SixteenThreadsMixingGetAndListOnOneClient) {
  Fixture f;
  const auto notes = f.add("notes");
  f.add("old", ItemState::Archived);
  const operations::ItemsGet get{{std::string(f.vault.as_str()), std::string(notes.as_str())}};
  const operations::ItemsList list{std::string(f.vault.as_str()), {by_state(false, true)}};
  // The reference results are taken before any thread starts, so they come from undisturbed runs.
  const Outcome want_get = f.run(get);
  const Outcome want_list = f.run(list);
  ASSERT_TRUE(want_get.has_value()) << want_get.error().to_json();
  ASSERT_TRUE(want_list.has_value());
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write the same element and no lock is needed. This
  // holds for int; std::vector<bool> packs its elements together and would make the threads race.
  std::vector<int> wrong(16, 0);
  for (int t = 0; t < 16; ++t) {
    // t is captured by value because the loop goes on changing it; what is captured by reference
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // Even sums get and odd sums list: thread 0 starts with a get, thread 1 with a list, and
        // each thread runs both 25 times.
        const bool reads_one = (t + i) % 2 == 0;
        const Outcome out = reads_one ? f.run(get) : f.run(list);
        const Outcome& want = reads_one ? want_get : want_list;
        if (!out.has_value() || out.value() != want.value()) ++wrong[t];
      }
    });
  }
  // The counters may only be read once all threads are done.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(16, 0));
}

}  // namespace
}  // namespace tev_sdk_core::handlers
