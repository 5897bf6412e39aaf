#include "sdk/tev-sdk-secret-reference/resolve_batch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "foundation/tev-locale-util/lower_case.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"
#include "sdk/tev-sdk-secret-reference/field_matching.h"

namespace tev_sdk_secret_reference {

namespace {

using tev_model_item::Item;
using tev_sdk_decrypted_item_api::DecryptedItemApi;

constexpr std::string_view kRetrieveVaults = "unable to retrieve vaults";
constexpr std::string_view kRetrieveItems = "unable to retrieve multiple items";
constexpr std::string_view kRetrieveItem = "unable to retrieve item";

Error inconsistency() { return Error::new_internal_error(std::string(kBatchInconsistency)); }

Error converted(tev_sdk_decrypted_item_api::Error error, std::string_view context) {
  return Error::from_tev_sdk_decrypted_item_api_error(std::move(error), context);
}

// References in the order they were added, each once.
struct VaultGroup {
  std::vector<SecretReference> references;
};

struct Grouped {
  std::unordered_map<VaultId, VaultGroup> groups;
  StageErrors vault_errors;
};

using VaultTitles = std::unordered_map<std::string, std::vector<VaultId>>;

VaultTitles vault_titles(const std::vector<tev_sdk_decrypted_item_api::DecryptedVault>& vaults) {
  VaultTitles titles;
  for (const auto& vault : vaults) {
    if (!vault.attributes.has_value() || !vault.attributes->name.has_value()) continue;
    titles[tev_locale_util::full_lower_case(*vault.attributes->name)].push_back(vault.metadata.id);
  }
  return titles;
}

void add_once(VaultGroup& group, const SecretReference& reference) {
  if (std::find(group.references.begin(), group.references.end(), reference) == group.references.end())
    group.references.push_back(reference);
}

tev::Result<Grouped, Error> group_by_vault_id(const ParsedReferences& parsed, const VaultTitles& titles) {
  Grouped out;
  for (const auto& [text, reference] : parsed) {
    if (!reference.has_value()) continue;
    const SecretReference& ref = reference.value();
    const auto found = titles.find(tev_locale_util::full_lower_case(ref.vault));
    if (found != titles.end()) {
      if (found->second.empty()) return tev::Err(inconsistency());
      if (found->second.size() > 1) {
        out.vault_errors.insert_or_assign(ref, Error::too_many_vaults());
      } else {
        add_once(out.groups[found->second.front()], ref);
      }
    } else if (is_valid_uuid(ref.vault)) {
      add_once(out.groups[VaultId(ref.vault)], ref);
    } else {
      out.vault_errors.insert_or_assign(ref, Error::no_vault_matched());
    }
  }
  return out;
}

// The items of one vault's ids, fetched 50 distinct ids per request. Each
// present entry is keyed by its own id; an absent entry (null) is known by
// its position only, so it is accepted only from a reply with one entry per
// requested id.
using SharedItem = std::shared_ptr<const Item>;

struct FetchedItems {
  std::unordered_map<ItemId, SharedItem> present;
  std::unordered_set<ItemId> absent;
};

tev_async::Task<tev::Result<FetchedItems, Error>> retrieve_items_batch(DecryptedItemApi& items, const VaultId& vault_id,
                                                                      const std::vector<ItemId>& ids) {
  FetchedItems out;
  for (std::size_t start = 0; start < ids.size(); start += kBatchFetchSize) {
    const std::size_t end = std::min(ids.size(), start + kBatchFetchSize);
    std::vector<ItemId> chunk(ids.begin() + static_cast<std::ptrdiff_t>(start),
                              ids.begin() + static_cast<std::ptrdiff_t>(end));
    auto reply = co_await items.get_batch_by_uuids(vault_id, chunk, false);
    if (!reply.has_value()) co_return tev::Err(converted(std::move(reply).error(), kRetrieveItems));
    const bool positional = reply->size() == chunk.size();
    for (std::size_t i = 0; i < reply->size(); ++i) {
      auto& entry = (*reply)[i];
      if (entry.has_value()) {
        ItemId id = entry->metadata.id;
        out.present.insert_or_assign(std::move(id), std::make_shared<const Item>(std::move(*entry)));
      } else if (positional) {
        out.absent.insert(chunk[i]);
      } else {
        co_return tev::Err(inconsistency());
      }
    }
    for (const auto& id : chunk) {
      if (!out.present.contains(id) && !out.absent.contains(id)) co_return tev::Err(inconsistency());
    }
  }
  co_return out;
}

// A reference's item, shared by every reference that names it.
struct Located {
  VaultId vault_id;
  SharedItem item;
};
using LocatedReferences = ReferenceMap<Located>;

tev_async::Task<tev::Result<void, Error>> map_references_to_items(DecryptedItemApi& items,
                                                                  const std::unordered_map<VaultId, VaultGroup>& groups,
                                                                  ItemTitlesCache& cache, StageErrors& item_errors,
                                                                  LocatedReferences& located) {
  for (const auto& [vault_id, group] : groups) {
    // Each reference's item id, or its item-stage error.
    std::vector<std::optional<ItemId>> reference_ids;
    std::vector<ItemId> distinct;
    std::unordered_set<ItemId> seen;
    reference_ids.reserve(group.references.size());
    for (const auto& ref : group.references) {
      std::optional<ItemId> id;
      if (is_valid_uuid(ref.item)) {
        id = ItemId(ref.item);
      } else {
        auto by_title = co_await item_query_to_id(items, vault_id, ref.item, cache);
        if (by_title.has_value()) id = std::move(by_title).value();
        else item_errors.insert_or_assign(ref, std::move(by_title).error());
      }
      if (id.has_value() && seen.insert(*id).second) distinct.push_back(*id);
      reference_ids.push_back(std::move(id));
    }
    auto fetched = co_await retrieve_items_batch(items, vault_id, distinct);
    if (!fetched.has_value()) co_return tev::Err(std::move(fetched).error());
    // Items fetched one by one for ids the batch answered with null.
    std::unordered_map<ItemId, SharedItem> fallback;
    for (std::size_t i = 0; i < group.references.size(); ++i) {
      const SecretReference& ref = group.references[i];
      if (!reference_ids[i].has_value()) continue;
      const ItemId& id = *reference_ids[i];
      if (auto present = fetched->present.find(id); present != fetched->present.end()) {
        located.insert_or_assign(ref, Located{vault_id, present->second});
        continue;
      }
      if (!fetched->absent.contains(id)) co_return tev::Err(inconsistency());
      auto by_title = co_await item_query_to_id(items, vault_id, id.as_str(), cache);
      if (!by_title.has_value()) {
        item_errors.insert_or_assign(ref, std::move(by_title).error());
        continue;
      }
      auto known = fallback.find(*by_title);
      if (known == fallback.end()) {
        auto item = co_await items.get_by_uuid(vault_id, *by_title, false);
        if (!item.has_value()) co_return tev::Err(converted(std::move(item).error(), kRetrieveItem));
        known = fallback.emplace(*by_title, std::make_shared<const Item>(std::move(item).value())).first;
      }
      located.insert_or_assign(ref, Located{vault_id, known->second});
    }
  }
  co_return tev::Result<void, Error>();
}

tev_async::Task<void> map_items_to_secrets(DecryptedItemApi& items, const LocatedReferences& located,
                                           ResolvedValues& resolved, StageErrors& field_errors) {
  for (const auto& [ref, at] : located) {
    const std::optional<std::string_view> section =
        ref.section.has_value() ? std::optional<std::string_view>(*ref.section) : std::nullopt;
    auto value = co_await get_matching_item_field(ref.field, section, *at.item, at.vault_id, items, ref.attribute);
    if (value.has_value()) {
      resolved.insert_or_assign(ref, ResolvedSecret{std::move(value).value(), at.vault_id, at.item->metadata.id});
    } else {
      field_errors.insert_or_assign(ref, std::move(value).error());
    }
  }
}

void hash_combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

std::size_t SecretReferenceHash::operator()(const SecretReference& reference) const noexcept {
  const std::hash<std::string_view> text;
  std::size_t seed = text(reference.vault);
  hash_combine(seed, text(reference.item));
  hash_combine(seed, reference.section.has_value() ? text(*reference.section) + 1 : 0);
  hash_combine(seed, text(reference.field));
  hash_combine(seed, reference.attribute.has_value() ? static_cast<std::size_t>(*reference.attribute) + 1 : 0);
  return seed;
}

tev_async::Task<tev::Result<ItemId, Error>> item_query_to_id(DecryptedItemApi& items, const VaultId& vault_id,
                                                            std::string_view query, ItemTitlesCache& cache) {
  auto titles = cache.find(vault_id);
  if (titles == cache.end()) {
    auto overviews = co_await items.list_items_overviews(vault_id);
    if (!overviews.has_value()) co_return tev::Err(converted(std::move(overviews).error(), kRetrieveItems));
    std::unordered_map<std::string, std::vector<ItemId>> by_title;
    for (const auto& overview : overviews.value()) {
      if (overview.state != tev_model_item::ItemState::Active) continue;
      by_title[tev_locale_util::full_lower_case(overview.overview.title)].push_back(overview.item_id);
    }
    titles = cache.emplace(vault_id, std::move(by_title)).first;
  }
  const auto found = titles->second.find(tev_locale_util::full_lower_case(query));
  if (found == titles->second.end()) co_return tev::Err(Error::no_item_matched());
  if (found->second.empty()) co_return tev::Err(inconsistency());
  if (found->second.size() > 1) co_return tev::Err(Error::too_many_items());
  co_return found->second.front();
}

tev::Result<BatchResult, Error> merge_results(ParsedReferences parsed, ResolvedValues resolved, StageErrors vault_errors,
                                              StageErrors item_errors, StageErrors field_errors) {
  BatchResult out;
  out.reserve(parsed.size());
  for (auto& [text, reference] : parsed) {
    if (!reference.has_value()) {
      out.insert_or_assign(text, tev::Err(Error::parsing(reference.error())));
      continue;
    }
    const SecretReference& ref = reference.value();
    if (auto value = resolved.find(ref); value != resolved.end()) {
      const ResolvedSecret& r = value->second;
      out.insert_or_assign(text, ResolvedSecret{r.value.clone(), r.vault_id, r.item_id});
      continue;
    }
    const Error* error = nullptr;
    for (const StageErrors* stage : {&vault_errors, &item_errors, &field_errors}) {
      if (auto found = stage->find(ref); found != stage->end()) {
        error = &found->second;
        break;
      }
    }
    if (error == nullptr) return tev::Err(inconsistency());
    out.insert_or_assign(text, tev::Err(*error));
  }
  return out;
}

tev_async::Task<tev::Result<BatchResult, Error>> resolve_batch(DecryptedItemApi& items,
                                                               std::vector<std::string> references) {
  ParsedReferences parsed;
  parsed.reserve(references.size());
  for (auto& text : references) {
    auto reference = parse(text);
    parsed.insert_or_assign(std::move(text), std::move(reference));
  }
  auto vaults = co_await items.list_vaults(true);
  if (!vaults.has_value()) co_return tev::Err(converted(std::move(vaults).error(), kRetrieveVaults));
  auto grouped = group_by_vault_id(parsed, vault_titles(vaults.value()));
  if (!grouped.has_value()) co_return tev::Err(std::move(grouped).error());

  ItemTitlesCache cache;
  StageErrors item_errors;
  LocatedReferences located;
  auto mapped = co_await map_references_to_items(items, grouped->groups, cache, item_errors, located);
  if (!mapped.has_value()) co_return tev::Err(std::move(mapped).error());

  ResolvedValues resolved;
  StageErrors field_errors;
  co_await map_items_to_secrets(items, located, resolved, field_errors);
  co_return merge_results(std::move(parsed), std::move(resolved), std::move(grouped->vault_errors),
                          std::move(item_errors), std::move(field_errors));
}

}  // namespace tev_sdk_secret_reference
