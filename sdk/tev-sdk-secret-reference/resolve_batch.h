// Resolving many secret references in one call.
//
//   auto outcomes = co_await resolve_batch(items, {"tev://Vault/Login/password", ...});
//   // outcomes->at(text): the value with its vault and item ids, or that reference's error
//
// Stages, each over the whole batch:
//   1. every text parsed (a repeated text keeps one entry);
//   2. the vaults listed once (a failure fails the call);
//   3. group_by_vault_id: each reference's vault by title (titles win over
//      ids), else by id when the piece has an id's shape;
//   4. map_references_to_items: per vault, each reference's item id (by id,
//      or by title through one overview listing per vault); the distinct ids
//      fetched 50 per request; a reply entry is paired by its item's id, a
//      null one by its position (only when the reply has one entry per id);
//      an id answered with null is looked up as a title;
//   5. map_items_to_secrets: each located reference's field;
//   6. merge_results: one outcome per distinct text.
// Whole-call failures: the vault listing, a batch fetch, the fetch of an item
// found by title, and any disagreement between the stages (Internal
// "something went wrong when resolving multiple secret references").
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_BATCH_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_BATCH_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-secret-reference/error.h"
#include "sdk/tev-sdk-secret-reference/fields.h"
#include "sdk/tev-sdk-secret-reference/resolve.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_secret_reference {

inline constexpr std::size_t kBatchFetchSize = 50;
inline constexpr std::string_view kBatchInconsistency =
    "something went wrong when resolving multiple secret references";

// A resolved reference: its value, and where it was found.
struct ResolvedSecret {
  tev::SecretString value;
  VaultId vault_id;
  ItemId item_id;
};

using BatchOutcome = tev::Result<ResolvedSecret, Error>;
// Keyed by the reference text as given; iteration order unspecified.
using BatchResult = std::unordered_map<std::string, BatchOutcome>;

struct SecretReferenceHash {
  std::size_t operator()(const SecretReference& reference) const noexcept;
};
template <class V>
using ReferenceMap = std::unordered_map<SecretReference, V, SecretReferenceHash>;

using ParsedReferences = std::unordered_map<std::string, tev::Result<SecretReference, ParsingError>>;
using ResolvedValues = ReferenceMap<ResolvedSecret>;
using StageErrors = ReferenceMap<Error>;
// Per vault: lower-cased active item title to the ids with that title.
using ItemTitlesCache = std::unordered_map<VaultId, std::unordered_map<std::string, std::vector<ItemId>>>;

tev_async::Task<tev::Result<BatchResult, Error>> resolve_batch(tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                                               std::vector<std::string> references);

// The one active item of `vault_id` titled `query`, through the cache (a
// failed listing is not cached): NoItemMatched, TooManyItems, or a listing
// failure converted with "unable to retrieve multiple items".
tev_async::Task<tev::Result<ItemId, Error>> item_query_to_id(tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                                            const VaultId& vault_id, std::string_view query,
                                                            ItemTitlesCache& cache);

// One outcome per parsed text: its parsing error, or the first of the
// resolved values and the vault, item and field stage errors that holds its
// reference; a reference held by none fails the call.
[[nodiscard]] tev::Result<BatchResult, Error> merge_results(ParsedReferences parsed, ResolvedValues resolved,
                                                            StageErrors vault_errors, StageErrors item_errors,
                                                            StageErrors field_errors);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_BATCH_H_
