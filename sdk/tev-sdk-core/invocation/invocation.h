// The invocation a host hands to invoke and invoke_sync, read whole from its
// JSON text:
//
//   {"invocation": {"clientId": 3,
//                   "parameters": {"name": "ItemsGet",
//                                  "parameters": {"vault_id": "...", "item_id": "..."}}}}
//
//   auto read = tev_sdk_core::InvokeParameters::deserialize(text);
//   // failure: read.error().display() is the whole text the host receives
//
// Shapes, tried in this order on the buffered "invocation" value:
// - Authenticated: {"clientId": <unsigned 64-bit integer>, "parameters": <AuthenticatedInvocation>};
// - Unauthenticated: {"parameters": <UnauthenticatedInvocation>}; any "clientId"
//   beside it is skipped, so an operation that needs no client never looks one up.
// Neither fits: "data did not match any variant of untagged enum Invocation"
// (why is not kept), placed like the reader's other data errors.
//
// An operation enumeration is {"name": <operation>, "parameters": {...}} in
// either order (other keys skipped; the name a string or the one-member object
// {"Name": null}), or the array [<name or index>, {...}]; an index names an
// operation only in the array form. The parameter object holds the keys of the
// operation's fields (`keys()` below), each exactly once; other keys are
// skipped; an array of the values does not fit. Record fields are read by the
// records' own readers.
//
// Reading keeps no state, logs nothing and has no effect beyond its result.
// The usual forms ("clientId" before "parameters", or no "clientId") are read
// straight from the text; any other is read again from the start of the
// invocation, buffered, with the same outcome and messages.
#ifndef TEV_SDK_TEV_SDK_CORE_INVOCATION_INVOCATION_H_
#define TEV_SDK_TEV_SDK_CORE_INVOCATION_INVOCATION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/item_file.h"
#include "sdk/tev-sdk-core/model/item_overview.h"
#include "sdk/tev-sdk-core/model/item_share.h"
#include "sdk/tev-sdk-core/model/password_generation.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core {

// The parameters of each operation, one type per operation. Operations with
// the same fields share a field set as their base and stay types of their own.
// `keys()` gives the JSON key of each field, in field order.
namespace operations {

using model::group::GroupGetParams;
using model::item::DocumentCreateParams;
using model::item::FileAttributes;
using model::item::FileCreateParams;
using model::item::Item;
using model::item::ItemCreateParams;
using model::item_overview::ItemListFilter;
using model::item_share::ItemShareAccountPolicy;
using model::item_share::ItemShareParams;
using model::password_generation::PasswordRecipe;
using model::vault::GroupAccess;
using model::vault::GroupVaultAccess;
using model::vault::VaultCreateParams;
using model::vault::VaultGetParams;
using model::vault::VaultListParams;
using model::vault::VaultUpdateParams;

// Field sets shared by several operations.
struct SecretReferenceField {
  std::string secret_reference;
  auto keys() { return std::tuple(tev_json::field("secret_reference", secret_reference)); }
  friend bool operator==(const SecretReferenceField&, const SecretReferenceField&) = default;
};
struct VaultAndItemIds {
  std::string vault_id;
  std::string item_id;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("item_id", item_id)); }
  friend bool operator==(const VaultAndItemIds&, const VaultAndItemIds&) = default;
};
struct VaultAndItemIdList {
  std::string vault_id;
  std::vector<std::string> item_ids;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("item_ids", item_ids)); }
  friend bool operator==(const VaultAndItemIdList&, const VaultAndItemIdList&) = default;
};
struct VaultIdField {
  std::string vault_id;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id)); }
  friend bool operator==(const VaultIdField&, const VaultIdField&) = default;
};

// Operations that need a client, in enumeration order.
struct SecretsResolve : SecretReferenceField {};
struct SecretsResolveAll {
  std::vector<std::string> secret_references;
  auto keys() { return std::tuple(tev_json::field("secret_references", secret_references)); }
  friend bool operator==(const SecretsResolveAll&, const SecretsResolveAll&) = default;
};
struct ItemsGet : VaultAndItemIds {};
struct ItemsGetAll : VaultAndItemIdList {};
struct ItemsCreate {
  ItemCreateParams params;
  auto keys() { return std::tuple(tev_json::field("params", params)); }
  friend bool operator==(const ItemsCreate&, const ItemsCreate&) = default;
};
struct ItemsCreateAll {
  std::string vault_id;
  std::vector<ItemCreateParams> params;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("params", params)); }
  friend bool operator==(const ItemsCreateAll&, const ItemsCreateAll&) = default;
};
struct ItemsPut {
  Item item;
  auto keys() { return std::tuple(tev_json::field("item", item)); }
  friend bool operator==(const ItemsPut&, const ItemsPut&) = default;
};
struct ItemsDelete : VaultAndItemIds {};
struct ItemsDeleteAll : VaultAndItemIdList {};
struct ItemsArchive : VaultAndItemIds {};
struct ItemsList {
  std::string vault_id;
  std::vector<ItemListFilter> filters;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("filters", filters)); }
  friend bool operator==(const ItemsList&, const ItemsList&) = default;
};
struct ItemsFilesAttach {
  Item item;
  FileCreateParams file_params;
  auto keys() { return std::tuple(tev_json::field("item", item), tev_json::field("file_params", file_params)); }
  friend bool operator==(const ItemsFilesAttach&, const ItemsFilesAttach&) = default;
};
struct ItemsFilesRead {
  std::string vault_id;
  std::string item_id;
  FileAttributes attr;
  auto keys() {
    return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("item_id", item_id),
                      tev_json::field("attr", attr));
  }
  friend bool operator==(const ItemsFilesRead&, const ItemsFilesRead&) = default;
};
struct ItemsFilesDelete {
  Item item;
  std::string section_id;
  std::string field_id;
  auto keys() {
    return std::tuple(tev_json::field("item", item), tev_json::field("section_id", section_id),
                      tev_json::field("field_id", field_id));
  }
  friend bool operator==(const ItemsFilesDelete&, const ItemsFilesDelete&) = default;
};
struct ItemsFilesReplaceDocument {
  Item item;
  DocumentCreateParams doc_params;
  auto keys() { return std::tuple(tev_json::field("item", item), tev_json::field("doc_params", doc_params)); }
  friend bool operator==(const ItemsFilesReplaceDocument&, const ItemsFilesReplaceDocument&) = default;
};
struct ItemsSharesGetAccountPolicy : VaultAndItemIds {};
struct ItemsSharesValidateRecipients {
  ItemShareAccountPolicy policy;
  std::vector<std::string> recipients;
  auto keys() { return std::tuple(tev_json::field("policy", policy), tev_json::field("recipients", recipients)); }
  friend bool operator==(const ItemsSharesValidateRecipients&, const ItemsSharesValidateRecipients&) = default;
};
struct ItemsSharesCreate {
  Item item;
  ItemShareAccountPolicy policy;
  ItemShareParams params;
  auto keys() {
    return std::tuple(tev_json::field("item", item), tev_json::field("policy", policy),
                      tev_json::field("params", params));
  }
  friend bool operator==(const ItemsSharesCreate&, const ItemsSharesCreate&) = default;
};
struct VaultsList {
  std::optional<VaultListParams> params;  // absent or null: no parameters
  auto keys() { return std::tuple(tev_json::field("params", params)); }
  friend bool operator==(const VaultsList&, const VaultsList&) = default;
};
struct VaultsGetOverview : VaultIdField {};
struct VaultsGet {
  std::string vault_id;
  VaultGetParams vault_params;
  auto keys() {
    return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("vault_params", vault_params));
  }
  friend bool operator==(const VaultsGet&, const VaultsGet&) = default;
};
struct VaultsGrantGroupPermissions {
  std::string vault_id;
  std::vector<GroupAccess> group_permissions_list;
  auto keys() {
    return std::tuple(tev_json::field("vault_id", vault_id),
                      tev_json::field("group_permissions_list", group_permissions_list));
  }
  friend bool operator==(const VaultsGrantGroupPermissions&, const VaultsGrantGroupPermissions&) = default;
};
struct VaultsUpdateGroupPermissions {
  std::vector<GroupVaultAccess> group_permissions_list;
  auto keys() { return std::tuple(tev_json::field("group_permissions_list", group_permissions_list)); }
  friend bool operator==(const VaultsUpdateGroupPermissions&, const VaultsUpdateGroupPermissions&) = default;
};
struct VaultsRevokeGroupPermissions {
  std::string vault_id;
  std::string group_id;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("group_id", group_id)); }
  friend bool operator==(const VaultsRevokeGroupPermissions&, const VaultsRevokeGroupPermissions&) = default;
};
struct GroupsGet {
  std::string group_id;
  GroupGetParams group_params;
  auto keys() {
    return std::tuple(tev_json::field("group_id", group_id), tev_json::field("group_params", group_params));
  }
  friend bool operator==(const GroupsGet&, const GroupsGet&) = default;
};
struct VaultsCreate {
  VaultCreateParams params;
  auto keys() { return std::tuple(tev_json::field("params", params)); }
  friend bool operator==(const VaultsCreate&, const VaultsCreate&) = default;
};
struct VaultsUpdate {
  std::string vault_id;
  VaultUpdateParams params;
  auto keys() { return std::tuple(tev_json::field("vault_id", vault_id), tev_json::field("params", params)); }
  friend bool operator==(const VaultsUpdate&, const VaultsUpdate&) = default;
};
struct VaultsDelete : VaultIdField {};
struct EnvironmentsGetVariables {
  std::string environment_id;
  auto keys() { return std::tuple(tev_json::field("environment_id", environment_id)); }
  friend bool operator==(const EnvironmentsGetVariables&, const EnvironmentsGetVariables&) = default;
};

// Operations that need no client.
struct ValidateSecretReference : SecretReferenceField {};
struct GeneratePassword {
  PasswordRecipe recipe{PasswordRecipe::Pin{}};  // a recipe has no empty form: a Pin until read
  auto keys() { return std::tuple(tev_json::field("recipe", recipe)); }
  friend bool operator==(const GeneratePassword&, const GeneratePassword&) = default;
};

}  // namespace operations

// The names of the operations, by index; an invocation's array form may name
// an operation by its index.
inline constexpr std::array<std::string_view, 29> kAuthenticatedOperationNames = {
    "SecretsResolve",
    "SecretsResolveAll",
    "ItemsGet",
    "ItemsGetAll",
    "ItemsCreate",
    "ItemsCreateAll",
    "ItemsPut",
    "ItemsDelete",
    "ItemsDeleteAll",
    "ItemsArchive",
    "ItemsList",
    "ItemsFilesAttach",
    "ItemsFilesRead",
    "ItemsFilesDelete",
    "ItemsFilesReplaceDocument",
    "ItemsSharesGetAccountPolicy",
    "ItemsSharesValidateRecipients",
    "ItemsSharesCreate",
    "VaultsList",
    "VaultsGetOverview",
    "VaultsGet",
    "VaultsGrantGroupPermissions",
    "VaultsUpdateGroupPermissions",
    "VaultsRevokeGroupPermissions",
    "GroupsGet",
    "VaultsCreate",
    "VaultsUpdate",
    "VaultsDelete",
    "EnvironmentsGetVariables",
};
inline constexpr std::array<std::string_view, 2> kUnauthenticatedOperationNames = {
    "ValidateSecretReference",
    "GeneratePassword",
};

// One of the 29 operations that run on a client, with its parameters.
struct AuthenticatedInvocation {
  // Alternatives in the order of kAuthenticatedOperationNames.
  using Operation =
      std::variant<operations::SecretsResolve, operations::SecretsResolveAll, operations::ItemsGet,
                   operations::ItemsGetAll, operations::ItemsCreate, operations::ItemsCreateAll, operations::ItemsPut,
                   operations::ItemsDelete, operations::ItemsDeleteAll, operations::ItemsArchive, operations::ItemsList,
                   operations::ItemsFilesAttach, operations::ItemsFilesRead, operations::ItemsFilesDelete,
                   operations::ItemsFilesReplaceDocument, operations::ItemsSharesGetAccountPolicy,
                   operations::ItemsSharesValidateRecipients, operations::ItemsSharesCreate, operations::VaultsList,
                   operations::VaultsGetOverview, operations::VaultsGet, operations::VaultsGrantGroupPermissions,
                   operations::VaultsUpdateGroupPermissions, operations::VaultsRevokeGroupPermissions,
                   operations::GroupsGet, operations::VaultsCreate, operations::VaultsUpdate, operations::VaultsDelete,
                   operations::EnvironmentsGetVariables>;
  Operation operation;

  std::string_view name() const { return kAuthenticatedOperationNames[operation.index()]; }
  friend bool operator==(const AuthenticatedInvocation&, const AuthenticatedInvocation&) = default;
};

// One of the 2 operations that need no client, with its parameters.
struct UnauthenticatedInvocation {
  using Operation = std::variant<operations::ValidateSecretReference, operations::GeneratePassword>;
  Operation operation;

  std::string_view name() const { return kUnauthenticatedOperationNames[operation.index()]; }
  friend bool operator==(const UnauthenticatedInvocation&, const UnauthenticatedInvocation&) = default;
};

static_assert(std::variant_size_v<AuthenticatedInvocation::Operation> == kAuthenticatedOperationNames.size());
static_assert(std::variant_size_v<UnauthenticatedInvocation::Operation> == kUnauthenticatedOperationNames.size());

// The two shapes of an invocation.
namespace invocation {
struct Authenticated {
  std::uint64_t client_id = 0;  // "clientId"
  AuthenticatedInvocation parameters;
  friend bool operator==(const Authenticated&, const Authenticated&) = default;
};
struct Unauthenticated {
  UnauthenticatedInvocation parameters;
  friend bool operator==(const Unauthenticated&, const Unauthenticated&) = default;
};
}  // namespace invocation

// The invocation value: an operation on the client of that id, or one that
// needs no client.
struct Invocation {
  using Authenticated = invocation::Authenticated;
  using Unauthenticated = invocation::Unauthenticated;
  std::variant<Authenticated, Unauthenticated> shape;

  friend bool operator==(const Invocation&, const Invocation&) = default;
};

// The whole text: {"invocation": ...} (or [...] of that one value).
struct InvokeParameters {
  Invocation invocation;

  // Reads a whole invocation text. The failure's display() is the reader's
  // message with its line and column, the text the host receives unchanged.
  [[nodiscard]] static tev::Result<InvokeParameters, tev_json::Error> deserialize(std::string_view text);

  friend bool operator==(const InvokeParameters&, const InvokeParameters&) = default;
};

namespace internal {
// The same reading with the invocation always buffered first, as the
// unusual forms are read: the reference the direct reading is checked
// against (outcomes and messages are the same for every text).
[[nodiscard]] tev::Result<InvokeParameters, tev_json::Error> deserialize_buffered(std::string_view text);
}  // namespace internal

// Readers for the record toolkit (tev_json::read<T>, from_text, from_value).
tev::Result<InvokeParameters, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<InvokeParameters>);
tev::Result<Invocation, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Invocation>);
tev::Result<AuthenticatedInvocation, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                tev_json::Tag<AuthenticatedInvocation>);
tev::Result<UnauthenticatedInvocation, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                  tev_json::Tag<UnauthenticatedInvocation>);

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_INVOCATION_INVOCATION_H_
