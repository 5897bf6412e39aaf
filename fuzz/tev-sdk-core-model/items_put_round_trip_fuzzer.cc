// Stored documents that another client wrote, read as a host record
// (ItemsGet) and put back unchanged (ItemsPut). Findings: a crash, a
// sanitizer report, or a save that changes what the host was shown: when the
// put succeeds, the stored documents must be what writing the item as loaded
// gives (the writer's own normalisations, and nothing else).
//
// Input: one byte choosing the category, then the JSON array
// [overview, details].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_record.h"
#include "model/tev-item-format/item.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"

namespace {

using tev_sdk_core::AuthenticatedInvocation;
using tev_sdk_core::Client;
using tev_sdk_secret_reference::testing::FakeItemService;
namespace invocations = tev_sdk_core::invocations;
namespace operations = tev_sdk_core::operations;

// Login, Secure Note, Password, Server, API Credentials, Credit Card,
// Identity, and a custom category.
constexpr const char* kCategories[] = {"001", "003", "005", "110", "112", "002", "004", "custom"};

// The two documents of a written item, as text; empty when it cannot be written.
std::pair<std::string, std::string> written(const tev_model_item::Item& item) {
  auto documents = tev_item_format::serialize_item(item);
  if (!documents.has_value()) return {};
  auto overview = tev_json::dump(documents->overview);
  auto details = tev_json::dump(documents->details);
  if (!overview.has_value() || !details.has_value()) return {};
  return {std::move(overview).value(), std::move(details).value()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* category = kCategories[data[0] % std::size(kCategories)];
  auto parsed = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!parsed.has_value()) return 0;
  const tev_json::Json& documents = parsed.value().json();
  if (!documents.is_array() || documents.size() != 2 || !documents[0].is_object() || !documents[1].is_object()) {
    return 0;
  }

  tev_model_item::ItemMetadata metadata;
  metadata.category = tev_vq_schema::categories::Category::from(category);
  metadata.version = 1;
  const tev_model_item::Item loaded = tev_model_item::Item::from_stored_documents(
      metadata, std::make_shared<const tev_json::Json>(documents[0]), std::make_shared<const tev_json::Json>(documents[1]));
  const auto expected = written(loaded);
  if (expected.first.empty()) return 0;

  auto service = std::make_shared<FakeItemService>();
  auto client = std::make_shared<Client>(service);
  const auto vault = service->add_vault("Vault");
  const auto id = service->add_item(vault, loaded);
  auto run = [&](AuthenticatedInvocation::Operation operation) {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  };
  const std::string vault_id(vault.as_str());
  const std::string item_id(id.as_str());

  const invocations::Outcome got = run(operations::ItemsGet{{vault_id, item_id}});
  if (!got.has_value()) return 0;
  auto record = tev_json::from_text<tev_sdk_core::model::item::Item>(got->view());
  if (!record.has_value()) std::abort();  // ItemsGet gave a record ItemsPut cannot read
  const invocations::Outcome put = run(operations::ItemsPut{std::move(record).value()});
  if (!put.has_value()) return 0;

  auto held = tev_async::block_on(service->get_by_uuid(vault, id, false));
  if (!held.has_value()) std::abort();
  if (written(held.value()) != expected) std::abort();
  return 0;
}
