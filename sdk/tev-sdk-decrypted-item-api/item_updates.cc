#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tev-time/day_month_year.h"
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_model_item::Item;
using tev_model_item::ItemUrl;
using tev_model_item::LoginField;
using tev_model_item::Section;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using tev_vq_types::vault::item::PatchVaultItemsResponse;

// The reason the reply gives for the item, if it refused it.
const tev_vq_patch_item_failure_reason::PatchItemFailedReason* refusal(const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                                                       const PatchVaultItemsResponse& reply) {
  if (!reply.failed_items.has_value()) return nullptr;
  auto found = reply.failed_items->find(item_id);
  return found == reply.failed_items->end() ? nullptr : &found->second;
}

// Whether two values show to the host as the same field type: the same
// kind, except that a gender field shows as a text field (and its edit comes
// back as a string).
bool same_shown_type(const SectionFieldValue& a, const SectionFieldValue& b) {
  auto shows_as_text = [](const SectionFieldValue& v) {
    return v.get_if<SectionFieldValue::Text>() != nullptr || v.get_if<SectionFieldValue::Gender>() != nullptr;
  };
  if (shows_as_text(a) || shows_as_text(b)) return shows_as_text(a) && shows_as_text(b);
  return a.index() == b.index();
}

// Whether `edited` is what the host record of `stored` converts back to: the
// text a gender field shows, 12:01 UTC of the day a date shows, the
// month-year, the private key of an SSH key (whose attributes the host form
// derives again), any other value as it is.
bool sent_back_as_shown(const SectionFieldValue& stored, const SectionFieldValue& edited) {
  using V = SectionFieldValue;
  if (const auto* gender = stored.get_if<V::Gender>()) {
    const auto* text = edited.get_if<V::Text>();
    return text != nullptr && text->text == gender->text;
  }
  if (const auto* date = stored.get_if<V::Date>()) {
    const auto* sent = edited.get_if<V::Date>();
    if (sent == nullptr || date->date.has_value() != sent->date.has_value()) return false;
    if (!date->date.has_value()) return true;
    const std::optional<tev_time::DayMonthYear> day = tev_time::DayMonthYear::decode(date->date->value);
    return day.has_value() && day->encode() == sent->date->value;
  }
  if (const auto* month = stored.get_if<V::MonthYear>()) {
    const auto* sent = edited.get_if<V::MonthYear>();
    if (sent == nullptr || month->month_year.has_value() != sent->month_year.has_value()) return false;
    return !month->month_year.has_value() || month->month_year->value == sent->month_year->value;
  }
  if (const auto* key = stored.get_if<V::SshKey>()) {
    const auto* sent = edited.get_if<V::SshKey>();
    return sent != nullptr && sent->private_key == key->private_key;
  }
  return stored == edited;
}

// The value a paired field keeps: the stored one when the host sent back
// what it was shown; else the edited one in the stored field's kind (a gender
// field stays one), keeping what the host record cannot carry: the expiry
// alert of a date or month-year.
SectionFieldValue edited_value(SectionFieldValue stored, SectionFieldValue edited) {
  using V = SectionFieldValue;
  if (sent_back_as_shown(stored, edited)) return stored;
  if (stored.get_if<V::Gender>() != nullptr) {
    if (auto* text = edited.get_if<V::Text>()) return V::Gender{std::move(text->text)};
  }
  if (auto* date = edited.get_if<V::Date>(); date != nullptr && date->date.has_value()) {
    const auto* before = stored.get_if<V::Date>();
    if (before != nullptr && before->date.has_value()) date->date->alert_at = before->date->alert_at;
  }
  if (auto* month = edited.get_if<V::MonthYear>(); month != nullptr && month->month_year.has_value()) {
    const auto* before = stored.get_if<V::MonthYear>();
    if (before != nullptr && before->month_year.has_value()) month->month_year->alert_at = before->month_year->alert_at;
  }
  return edited;
}

// The stored entry each edited entry stands for (none: a new entry). Pass by
// pass, each edited entry still without one takes the first stored entry not
// yet taken for which `matches(stored_index, edited_index)` holds.
template <class... Passes>
std::vector<std::optional<std::size_t>> pair_entries(std::size_t edited, std::size_t stored, Passes&&... passes) {
  std::vector<std::optional<std::size_t>> pairs(edited);
  std::vector<bool> taken(stored, false);
  auto run = [&](auto&& matches) {
    for (std::size_t e = 0; e < edited; ++e) {
      if (pairs[e].has_value()) continue;
      for (std::size_t s = 0; s < stored; ++s) {
        if (taken[s] || !matches(s, e)) continue;
        taken[s] = true;
        pairs[e] = s;
        break;
      }
    }
  };
  (run(passes), ...);
  return pairs;
}

// The edited entries in their order: each paired one is its stored entry
// with the edit taken over it; the others are the edited entries themselves.
// Stored entries left unpaired are dropped.
template <class T, class TakeEdit>
std::vector<T> merge_entries(std::vector<T> edited, std::vector<T> stored,
                             const std::vector<std::optional<std::size_t>>& pairs, TakeEdit&& take_edit) {
  std::vector<T> out;
  out.reserve(edited.size());
  for (std::size_t e = 0; e < edited.size(); ++e) {
    if (!pairs[e].has_value()) {
      out.push_back(std::move(edited[e]));
      continue;
    }
    T& kept = stored[*pairs[e]];
    take_edit(kept, std::move(edited[e]));
    out.push_back(std::move(kept));
  }
  return out;
}

std::vector<SectionField> merged_fields(std::vector<SectionField> edited, std::vector<SectionField> stored) {
  const auto pairs = pair_entries(edited.size(), stored.size(), [&](std::size_t s, std::size_t e) {
    return stored[s].id == edited[e].id && same_shown_type(stored[s].value, edited[e].value);
  });
  return merge_entries(std::move(edited), std::move(stored), pairs, [](SectionField& s, SectionField&& e) {
    // The host record of a file has no title: the stored one stays.
    if (e.value.get_if<SectionFieldValue::File>() == nullptr) s.title = std::move(e.title);
    s.value = edited_value(std::move(s.value), std::move(e.value));
  });
}

std::vector<Section> merged_sections(std::vector<Section> edited, std::vector<Section> stored) {
  const auto pairs = pair_entries(edited.size(), stored.size(),
                                  [&](std::size_t s, std::size_t e) { return stored[s].name == edited[e].name; });
  return merge_entries(std::move(edited), std::move(stored), pairs, [](Section& s, Section&& e) {
    s.title = std::move(e.title);
    s.fields = merged_fields(std::move(e.fields), std::move(s.fields));
  });
}

// The host record names a login field by its designation ("username",
// "password"), not by its stored id: an edited field stands for the stored
// one with its id and designation, else for one with its designation. (A
// stored field that has the edit's id under another designation is another
// field of the record.)
std::vector<LoginField> merged_login_fields(std::vector<LoginField> edited, std::vector<LoginField> stored) {
  const auto pairs = pair_entries(
      edited.size(), stored.size(),
      [&](std::size_t s, std::size_t e) {
        return stored[s].id == edited[e].id && stored[s].designation == edited[e].designation;
      },
      [&](std::size_t s, std::size_t e) {
        return edited[e].designation.has_value() && stored[s].designation == edited[e].designation;
      });
  return merge_entries(std::move(edited), std::move(stored), pairs,
                       [](LoginField& s, LoginField&& e) { s.value = std::move(e.value); });
}

// Websites carry no id: an edited one stands for a stored one with the same
// address, label and mode; else the same address (its label or mode
// edited); else the one at the same place in the list (its address edited).
std::vector<ItemUrl> merged_urls(std::vector<ItemUrl> edited, std::vector<ItemUrl> stored) {
  const auto pairs = pair_entries(
      edited.size(), stored.size(),
      [&](std::size_t s, std::size_t e) {
        return stored[s].url == edited[e].url && stored[s].label == edited[e].label && stored[s].mode == edited[e].mode;
      },
      [&](std::size_t s, std::size_t e) { return stored[s].url == edited[e].url; },
      [](std::size_t s, std::size_t e) { return s == e; });
  return merge_entries(std::move(edited), std::move(stored), pairs, [](ItemUrl& s, ItemUrl&& e) {
    s.url = std::move(e.url);
    s.label = std::move(e.label);
    s.mode = e.mode;
  });
}

// What the host record of an item shows of it, by category: websites for
// Login and Password items, login fields for Login items, the details'
// password for Password items. What the record does not show stays as stored
// through an edit, whatever the edited item holds in its place.
struct HostRecordShows {
  bool websites = false;
  bool login_fields = false;
  bool details_password = false;
};

HostRecordShows host_record_shows(const tev_vq_schema::categories::Category& category) {
  using tev_vq_schema::categories::CategoryKind;
  switch (category.kind()) {
    case CategoryKind::Login: return {.websites = true, .login_fields = true};
    case CategoryKind::Password: return {.websites = true, .details_password = true};
    default: return {};
  }
}

bool same_websites(const std::vector<ItemUrl>& a, const std::vector<ItemUrl>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ItemUrl& x, const ItemUrl& y) {
    return x.url == y.url && x.label == y.label && x.mode == y.mode;
  });
}

// The edited websites onto the stored entries. With no entry loaded the host
// was shown the legacy "url" as the one website: that list sent back as it
// was shown changes nothing (no "URLs" entry is made of it), and a list that
// no longer holds its address removes it, so that it does not show again. A
// passkey summary read from the legacy "url" is then written in its current
// form, which carries the relying party itself.
void take_websites(std::vector<ItemUrl> edited, tev_model_item::ItemOverview& stored) {
  if (stored.urls.empty()) {
    if (same_websites(edited, stored.get_item_urls())) return;
    const bool holds_url = std::any_of(edited.begin(), edited.end(),
                                       [&](const ItemUrl& site) { return site.url == stored.url; });
    if (!holds_url) stored.url.clear();
  }
  stored.urls = merged_urls(std::move(edited), std::move(stored.urls));
}

// A text the host record shows as the empty text when there is none (notes,
// the details' password): the edit is taken only when it differs from what
// was shown, so a stored empty text, or none, stays as it was.
void take_shown_text(std::optional<std::string> edited, std::optional<std::string>& stored) {
  const std::string_view shown = stored.has_value() ? std::string_view(*stored) : std::string_view();
  const std::string_view sent = edited.has_value() ? std::string_view(*edited) : std::string_view();
  if (sent != shown) stored = std::move(edited);
}

std::optional<std::string> designated_password(const Item& item) {
  std::optional<std::string_view> password = item.details.get_designated_password();
  return password.has_value() ? std::optional<std::string>(std::string(*password)) : std::nullopt;
}

void copy_password_strength(const Item& edited, Item& stored) {
  stored.overview.ps = edited.overview.ps;
  stored.overview.pbe = edited.overview.pbe;
  stored.overview.pgrng = edited.overview.pgrng;
}

}  // namespace

PatchItemFailedReason sdk_reason(const tev_vq_patch_item_failure_reason::PatchItemFailedReason& reason) {
  // Both enumerations list the same reasons in the same order.
  return static_cast<PatchItemFailedReason>(static_cast<std::uint8_t>(reason.kind()));
}

tev::Result<std::int64_t, Error> find_item_in_update_response(const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                                              const PatchVaultItemsResponse& reply) {
  if (const auto* reason = refusal(item_id, reply)) return tev::Err(Error::from_patch_failure(*reason));
  if (!reply.updated_items.has_value()) {
    return tev::Err(Error::internal("updated items were not found in the server response"));
  }
  auto found = reply.updated_items->find(item_id);
  if (found == reply.updated_items->end()) return tev::Err(Error::internal("item was not found in the server response"));
  return found->second;
}

tev::Result<VaultItemUpdates, Error> vault_item_updates_from_response(std::vector<Item> items,
                                                                      const PatchVaultItemsResponse& reply) {
  VaultItemUpdates out;
  out.statuses.reserve(items.size());
  for (Item& item : items) {
    if (const auto* reason = refusal(item.metadata.id, reply)) {
      out.statuses.push_back(ItemUpdateStatus::failed(sdk_reason(*reason)));
      continue;
    }
    auto version = find_item_in_update_response(item.metadata.id, reply);
    if (!version.has_value()) return tev::Err(std::move(version).error());
    item.metadata.version = version.value();
    out.statuses.push_back(ItemUpdateStatus::updated(std::move(item)));
  }
  out.content_version = reply.content_version;
  return out;
}

void apply_item_updates(Item edited, Item& stored, std::int64_t now) {
  const HostRecordShows shows = host_record_shows(stored.metadata.category);
  const std::optional<std::string> old_password = designated_password(stored);

  stored.overview.title = std::move(edited.overview.title);
  stored.details.sections = merged_sections(std::move(edited.details.sections), std::move(stored.details.sections));
  stored.metadata.updated_at = now;
  if (shows.login_fields) {
    stored.details.login_fields =
        merged_login_fields(std::move(edited.details.login_fields), std::move(stored.details.login_fields));
  }
  if (shows.details_password) take_shown_text(std::move(edited.details.password), stored.details.password);
  if (shows.websites) take_websites(std::move(edited.overview.urls), stored.overview);
  take_shown_text(std::move(edited.details.notes), stored.details.notes);
  stored.overview.tags = std::move(edited.overview.tags);
  stored.details.document = std::move(edited.details.document);

  // The designated password as the merge left it: one the host was not
  // shown, or sent back unchanged, adds no history and keeps the strength.
  const std::optional<std::string> new_password = designated_password(stored);
  if (old_password.has_value() && old_password != new_password) {
    stored.add_password_history(*old_password, now);
    copy_password_strength(edited, stored);
  } else if (!old_password.has_value() && new_password.has_value()) {
    copy_password_strength(edited, stored);
  }
}

}  // namespace tev_sdk_decrypted_item_api
