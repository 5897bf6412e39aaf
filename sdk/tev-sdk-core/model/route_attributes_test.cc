/*
 * Reads vault and group parameters from JSON and checks the attribute lists they turn into, side
 * by side because both follow one rule. A true flag gives a list of one attribute; false, null and
 * a missing member give an empty list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model {
namespace {

using tev_sdk_vq_client::routes::GroupAttribute;
using tev_sdk_vq_client::routes::VaultMetadataAttribute;

TEST(RouteAttributes, HostParametersAskForTheExtraAttributeOnlyWhenTrue) {
  struct Case {
    std::string vault_json, group_json;
    bool asks;
  };
  // Null and a missing member are tried apart from false: both must leave the flag without a true
  // value.
  const std::vector<Case> cases = {
      {R"({"accessors":true})", R"({"vaultPermissions":true})", true},
      {R"({"accessors":false})", R"({"vaultPermissions":false})", false},
      {R"({"accessors":null})", R"({"vaultPermissions":null})", false},
      {"{}", "{}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vault_json);
    auto vault_params = tev_json::from_text<vault::VaultGetParams>(c.vault_json);
    auto group_params = tev_json::from_text<group::GroupGetParams>(c.group_json);
    // Both reads must succeed before the results are dereferenced below.
    ASSERT_TRUE(vault_params.has_value()) << vault_params.error().display();
    ASSERT_TRUE(group_params.has_value()) << group_params.error().display();
    EXPECT_EQ(vault_params->into_vault_get_params(),
              c.asks ? std::vector{VaultMetadataAttribute::Accessors} : std::vector<VaultMetadataAttribute>{});
    EXPECT_EQ(group_params->to_vq_attrs(),
              c.asks ? std::vector{GroupAttribute::VaultAccess} : std::vector<GroupAttribute>{});
  }
}

}  // namespace
}  // namespace tev_sdk_core::model
