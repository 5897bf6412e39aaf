// The direct reading of an invocation against the buffered one: for every
// text the same outcome, the same value, the same message at the same place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/tev-sdk-core/invocation/invocation.h"

namespace tev_sdk_core {
namespace {

// "<read>" with the value's operation name, or the reader's message.
std::string outcome(const tev::Result<InvokeParameters, tev_json::Error>& r) {
  if (!r.has_value()) return r.error().display();
  return "<read> " + std::string(std::visit([](const auto& s) { return s.parameters.name(); }, r.value().invocation.shape));
}

void expect_same_as_buffered(const std::string& text) {
  const auto direct = InvokeParameters::deserialize(text);
  const auto buffered = internal::deserialize_buffered(text);
  EXPECT_EQ(outcome(direct), outcome(buffered)) << text;
  if (direct.has_value() && buffered.has_value()) {
    EXPECT_TRUE(direct.value() == buffered.value()) << text;
  }
}

const std::string kPin = R"({"type":"Pin","parameters":{"length":6}})";
const std::string kMemorable =
    R"({"type":"Memorable","parameters":{"separatorType":"hyphens","capitalize":true,"wordListType":"fullWords","wordCount":4}})";
const std::string kVaultDelete = R"({"name":"VaultsDelete","parameters":{"vault_id":"v"}})";

std::string generate(const std::string& recipe) {
  return R"({"name":"GeneratePassword","parameters":{"recipe":)" + recipe + "}}";
}
std::string envelope(const std::string& invocation) { return R"({"invocation":)" + invocation + "}"; }

TEST(InvocationDirectReading, UsualFormsReadAsBuffered) {
  const std::vector<std::string> invocations = {
      R"({"parameters":)" + generate(kPin) + "}",
      R"({"parameters":)" + generate(kMemorable) + "}",
      R"({"clientId":3,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":18446744073709551615,"parameters":)" + kVaultDelete + "}",
      // Other members before, between and after, of every kind.
      R"({"note":[1,{"a":null},"x\u00e9"],"clientId":3,"more":-1.5e3,"parameters":)" + kVaultDelete + R"(,"z":{}})",
      R"({"note":"x","parameters":)" + generate(kPin) + R"(,"z":true})",
      // The content before the tag, at both levels, and spaces everywhere.
      R"({"parameters":{"parameters":{"recipe":{"parameters":{"length":6},"type":"Pin"}},"name":"GeneratePassword"}})",
      " { \"parameters\" : { \"parameters\" : { \"note\" : \"x\" , \"recipe\" : " + kPin +
          " } , \"name\" : \"GeneratePassword\" } } ",
      // The array and one-member-object forms of the names.
      R"({"parameters":["GeneratePassword",{"recipe":)" + kPin + "}]}",
      R"({"parameters":{"name":{"GeneratePassword":null},"parameters":{"recipe":)" + kPin + "}}}",
      R"({"clientId":1,"parameters":["VaultsDelete",{"vault_id":"v"}]})",
  };
  for (const auto& invocation : invocations) {
    expect_same_as_buffered(envelope(invocation));
    EXPECT_TRUE(InvokeParameters::deserialize(envelope(invocation)).has_value()) << invocation;
  }
}

TEST(InvocationDirectReading, UnusualFormsAndFailuresReadAsBuffered) {
  const std::vector<std::string> invocations = {
      // The id after the operation, twice, or not readable.
      R"({"parameters":)" + kVaultDelete + R"(,"clientId":3})",
      R"({"parameters":)" + generate(kPin) + R"(,"clientId":3})",
      R"({"clientId":3,"clientId":4,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":"3","parameters":)" + generate(kPin) + "}",
      R"({"clientId":-1,"parameters":)" + kVaultDelete + "}",
      // An id with an operation that needs none, and the reverse.
      R"({"clientId":3,"parameters":)" + generate(kPin) + "}",
      R"({"parameters":)" + kVaultDelete + "}",
      // Operations and tags named by their index (read only from a buffered value).
      R"({"parameters":[1,{"recipe":)" + kPin + "}]}",
      R"({"parameters":{"name":1,"parameters":{"recipe":)" + kPin + "}}}",
      R"({"parameters":)" + generate(R"({"type":1,"parameters":{"length":6}})") + "}",
      R"({"parameters":)" + generate(R"({"parameters":{"length":6},"type":1})") + "}",
      R"({"parameters":)" + generate(R"({"type":9,"parameters":{"length":6}})") + "}",
      // Skipped members that a skip alone would pass but buffering refuses.
      R"({"note":"\ud800","parameters":)" + generate(kPin) + "}",
      R"({"note":1e400,"parameters":)" + generate(kPin) + "}",
      R"({"parameters":{"parameters":{"note":"\udc00","recipe":)" + kPin + R"(},"name":"GeneratePassword"}})",
      R"({"parameters":)" + generate(R"({"type":"Pin","parameters":{"length":6,"x":-1e999}})") + "}",
      // Repeated members, missing members, other shapes.
      R"({"parameters":)" + generate(kPin) + R"(,"parameters":)" + generate(kPin) + "}",
      R"({"parameters":{"parameters":{"recipe":)" + kPin + R"(},"parameters":{},"name":"GeneratePassword"}})",
      R"({"parameters":{"parameters":{"recipe":)" + kPin + R"(}}})",
      R"({"note":1})",
      "{}",
      "[]",
      "null",
      R"("GeneratePassword")",
      R"([3,)" + kVaultDelete + "]",
      // Syntax failures inside, and a text that ends inside the invocation.
      R"({"parameters":)" + generate(kPin) + R"(,"x":[1,]})",
      R"({"parameters":)" + generate(kPin) + R"(,"x":"a)" + "\x01" + R"("})",
      R"({"parameters":)" + generate(kPin) + ",\"x\":\"\xff\"}",
      R"({"parameters":)" + generate(kPin),
      R"({"parameters":{"parameters":{"recipe":)" + kPin + R"(},"name":"Nope"}})",
      R"({"parameters":)" + generate(R"({"type":"Pin","parameters":{"length":-6}})") + "}",
  };
  for (const auto& invocation : invocations) {
    expect_same_as_buffered(envelope(invocation));
    // What follows the invocation is read from where buffering would stop.
    expect_same_as_buffered(R"({"invocation":)" + invocation + R"(,"after":[1,2]})");
    expect_same_as_buffered(R"({"invocation":)" + invocation + "} x");
    expect_same_as_buffered("[" + invocation + "]");
  }
}

TEST(InvocationDirectReading, NestingLimitAndLongMembersReadAsBuffered) {
  for (std::size_t depth : {120, 121, 122, 123, 124, 125, 126, 127}) {
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    expect_same_as_buffered(envelope(R"({"deep":)" + arrays + R"(,"parameters":)" + generate(kPin) + "}"));
    expect_same_as_buffered(
        envelope(R"({"parameters":{"parameters":{"deep":)" + arrays + R"(,"recipe":)" + kPin + R"(},"name":"GeneratePassword"}})"));
  }
  const std::string pad(100000, 'x');
  expect_same_as_buffered(envelope(R"({"note":")" + pad + R"(","parameters":)" + generate(kPin) + "}"));
  expect_same_as_buffered(
      envelope(R"({"parameters":{"parameters":{"note":")" + pad + R"(","recipe":)" + kPin + R"(},"name":"GeneratePassword"}})"));
}

}  // namespace
}  // namespace tev_sdk_core
