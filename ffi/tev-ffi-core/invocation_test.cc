// Invocations of the library's own operations through the exported calls: the
// envelope reader's answers as the host receives them.
#include <gtest/gtest.h>

#include <string>

#include "ffi/tev-ffi-core/tev_ffi.h"
#include "ffi/tev-ffi-core/testing/c_host.h"

namespace tev_ffi_core {
namespace {

using testing::Outcome;

const std::string kPin4 = R"({"recipe":{"type":"Pin","parameters":{"length":4}}})";

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(InvokeSync, EnvelopesAsTheHostSeesThem) {
  struct Case {
    std::string invocation;
    int code;
    std::string text_prefix;  // of the result, the decoded msg or the message
  };
  const Case cases[] = {
      // Operations that need no client: a clientId beside them is skipped.
      {R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":)" + kPin4 + "}}}", TEV_CALL_SUCCESS,
       R"({"password":")"},
      {R"({"invocation":{"clientId":5,"parameters":{"parameters":)" + kPin4 + R"(,"name":"GeneratePassword"}}})",
       TEV_CALL_SUCCESS, R"({"password":")"},
      {R"({"invocation":{"clientId":5,"parameters":[1,)" + kPin4 + "]}}", TEV_CALL_SUCCESS, R"({"password":")"},
      {R"({"invocation":{"parameters":{"name":"ValidateSecretReference","parameters":{"secret_reference":"tev://v/i/f"}}}})",
       TEV_CALL_SUCCESS, ""},
      {R"({"invocation":{"parameters":{"name":"ValidateSecretReference","parameters":{"secret_reference":"tev://v/i"}}}})",
       TEV_CALL_ERROR, R"({"name":"ParsingSecretReference","message":"the secret reference could not be parsed: )"},
      // An operation on a client that does not exist.
      {R"({"invocation":{"clientId":18446744073709551615,"parameters":{"name":"VaultsList","parameters":{}}}})",
       TEV_CALL_ERROR, R"({"name":"Internal","message":"an internal error occurred)"},
      // Texts the reader refuses: its own message and position, not the error form.
      {R"({"invocation":{"parameters":{"name":"generatePassword","parameters":)" + kPin4 + "}}}", TEV_CALL_ERROR,
       "data did not match any variant of untagged enum Invocation at line 1 column "},
      {R"({"invocation":{"clientId":-1,"parameters":{"name":"VaultsList","parameters":{}}}})", TEV_CALL_ERROR,
       "data did not match any variant of untagged enum Invocation at line 1 column "},
      {R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":)" + kPin4 + "}},}", TEV_CALL_ERROR,
       "trailing comma at line 1 column "},
      {R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":)" + kPin4 + "}}} x", TEV_CALL_ERROR,
       "trailing characters at line 1 column "},
      {R"({"extra":)" + nested(126) + R"(,"invocation":{"parameters":{"name":"GeneratePassword","parameters":)" +
           kPin4 + "}}}",
       TEV_CALL_SUCCESS, R"({"password":")"},
      {R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":{"recipe":)" + nested(125) + "}}}}",
       TEV_CALL_ERROR, "recursion limit exceeded at line 1 column "},
  };
  for (const auto& c : cases) {
    const Outcome out = testing::invoke_sync(c.invocation);
    EXPECT_EQ(out.code, c.code) << c.invocation << "\n" << out.text;
    EXPECT_EQ(out.text.rfind(c.text_prefix, 0), 0u) << c.invocation << "\n" << out.text;
  }
}

TEST(InvokeSync, TheInternalErrorNamesTheMissingClient) {
  const Outcome out = testing::invoke_sync(R"({"invocation":{"clientId":7,"parameters":{"name":"ItemsGet","parameters":{"vault_id":"v","item_id":"i"}}}})");
  ASSERT_EQ(out.code, TEV_CALL_ERROR) << out.text;
  EXPECT_NE(out.text.find(": invalid client id\"}"), std::string::npos) << out.text;
}

}  // namespace
}  // namespace tev_ffi_core
