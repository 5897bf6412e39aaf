/*
 * Runs invocation texts through InvokeParameters::deserialize and compares either the value read
 * or the exact failure message with its line and column. Two helpers carry the tests: outcome
 * gives the message and read gives the value, while on_client and without_client build the
 * expected value for each of the two shapes. operation_cases is the shared table of operations on
 * a client; it feeds the tests of naming forms, of missing and repeated keys, and of logging.
 * Failure positions are computed from the text itself by at_end and at_index, so a case can change
 * length without its column being recounted.
 */
#include "sdk/tev-sdk-core/invocation/invocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/testing/log_capture.h"

namespace tev_sdk_core {
namespace {

using Operation = AuthenticatedInvocation::Operation;
using FreeOperation = UnauthenticatedInvocation::Operation;

// Holds the message without its position; a case appends " at line L column C", usually through
// at_end. It is a std::string so that `+` can join it to either a literal or another string.
const std::string kMismatch = "data did not match any variant of untagged enum Invocation";

// The reader's message, or "<read>".
std::string outcome(std::string_view text) {
  // A success is reduced to the marker, which shows only that the text was read. Where the value
  // matters, use read, since a text taken for the wrong operation gives "<read>" here too.
  auto r = InvokeParameters::deserialize(text);
  if (r.has_value()) return "<read>";
  return r.error().display();
}

// A text that fails is recorded with its message but does not stop the test, so a loop goes on to
// its other cases. The empty result also compares unequal to any expected Invocation. Code that
// goes on to dereference the result has to check has_value() first.
std::optional<Invocation> read(std::string_view text) {
  auto r = InvokeParameters::deserialize(text);
  if (!r.has_value()) {
    ADD_FAILURE() << text << ": " << r.error().display();
    return std::nullopt;
  }
  return std::move(r).value().invocation;
}

// The caller passes a concrete operation type and the variant takes the alternative of that type.
// This matters for types that share a field set: ItemsDelete{{"v","i"}} and
// ItemsArchive{{"v","i"}} hold the same fields and compare through the same base, so only the
// variant's index keeps them unequal.
Invocation on_client(std::uint64_t id, Operation operation) {
  return Invocation{Invocation::Authenticated{id, AuthenticatedInvocation{std::move(operation)}}};
}
// SecretsResolve and ValidateSecretReference have the same single field; an expected value built
// here differs from one built by on_client in the outer shape, so a text read as the wrong one of
// the two does not compare equal.
Invocation without_client(FreeOperation operation) {
  return Invocation{Invocation::Unauthenticated{UnauthenticatedInvocation{std::move(operation)}}};
}

tev_json::Value json(std::string_view text) {
  auto v = tev_json::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.has_value() ? std::move(v).value() : tev_json::Value();
}

// The result is unwrapped without a check, so pass only values built from text that has already
// been parsed. The repeated-key case depends on a key pushed twice being written twice.
std::string text_of(const tev_json::Value& value) { return tev_json::to_json_string(value).value(); }

// " at line 1 column N" for a failure placed at the last byte of a one-line text.
std::string at_end(std::string_view text) { return " at line 1 column " + std::to_string(text.size()); }
// The same for a failure placed at the byte at `index`.
std::string at_index(std::string_view text, std::size_t index) {
  EXPECT_LT(index, text.size());
  // The index counts bytes from 0 and the column counts from 1: the byte at index 0 is column 1.
  // The text has to be a single line, because the line number is fixed.
  return " at line 1 column " + std::to_string(index + 1);
}

// An operation with one string field, used where the surroundings are under test. Its name is not
// among the operations that need no client, so with a missing or unreadable id the text cannot fit
// the second shape and has to fail.
const std::string kVaultDelete = R"({"name":"VaultsDelete","parameters":{"vault_id":"v"}})";

TEST(InvokeParameters, ExamplesGiveTheReaderMessages) {
  EXPECT_EQ(outcome(""), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(outcome("{}"), "missing field `invocation` at line 1 column 2");
  EXPECT_EQ(outcome("[]"), "invalid length 0, expected struct InvokeParameters with 1 element at line 1 column 2");
  EXPECT_EQ(outcome("5"), "invalid type: integer `5`, expected struct InvokeParameters at line 1 column 1");
  // The text is 17 bytes long: the empty invocation object ends at column 16 and the envelope at
  // 17. A mismatch is therefore placed at the envelope's closing bracket and not where the
  // invocation itself ends, which is what at_end stands on in the later tests.
  EXPECT_EQ(outcome(R"({"invocation":{}})"), kMismatch + " at line 1 column 17");
}

TEST(InvokeParameters, KeyOrderAndExtraKeysAtAnyLevelDoNotChangeTheOperation) {
  // The outer braces are the operation and the inner ones its base field set, VaultIdField.
  // Operations that declare their own fields, such as ItemsPut, take those fields directly in the
  // outer braces.
  const Invocation expected = on_client(3, operations::VaultsDelete{{"v"}});
  // The extra keys are chosen to be mistaken for real ones. Taking the nested "clientId" of 9
  // would change the id, and matching "VAULT_ID" without regard to case would give "vault_id" a
  // second value, which is also not a string.
  const std::string texts[] = {
      R"({"invocation": {"clientId": 3, "parameters": {"name": "VaultsDelete", "parameters": {"vault_id": "v"}}}})",
      R"({"invocation":{"clientId":3,"parameters":{"parameters":{"vault_id":"v"},"name":"VaultsDelete"}}})",
      R"({"invocation":{"parameters":{"name":"VaultsDelete","parameters":{"vault_id":"v"}},"clientId":3}})",
      R"({"invocation":{"parameters":{"parameters":{"vault_id":"v"},"name":"VaultsDelete"},"clientId":3}})",
      // Extra keys: top level before and after, beside "clientId", beside
      // "name", inside the parameter object; their values are anything well-formed.
      R"({"a":[1,{"b":null}],"invocation":{"clientId":3,"parameters":)" + kVaultDelete + R"(},"z":"w"})",
      R"({"invocation":{"x":{"clientId":9},"clientId":3,"parameters":)" + kVaultDelete + "}}",
      R"({"invocation":{"clientId":3,"parameters":{"extra":[],"name":"VaultsDelete","parameters":{"vault_id":"v"},)"
      R"("name2":"ItemsGet"}}})",
      R"({"invocation":{"clientId":3,"parameters":{"name":"VaultsDelete","parameters":{"item_id":"i",)"
      R"("vault_id":"v","VAULT_ID":5}}}})",
      // The array of the one value, and whitespace after the text.
      R"([{"clientId":3,"parameters":)" + kVaultDelete + "}]",
      R"({"invocation":{"clientId":3,"parameters":)" + kVaultDelete + "}}\n   \t\r\n",
  };
  for (const auto& text : texts) {
    EXPECT_EQ(read(text), expected) << text;
  }
}

TEST(InvokeParameters, ClientIdReadsOverTheWholeUnsignedRange) {
  // The two ends of the range: 0, and 18446744073709551615, which is 2^64 - 1. The next integer
  // up, 18446744073709551616, stands in the list of mismatches below.
  for (const std::uint64_t id : {std::uint64_t{0}, std::uint64_t{18446744073709551615u}}) {
    const std::string text =
        R"({"invocation":{"clientId":)" + std::to_string(id) + R"(,"parameters":)" + kVaultDelete + "}}";
    EXPECT_EQ(read(text), on_client(id, operations::VaultsDelete{{"v"}})) << text;
  }
}

TEST(InvokeParameters, OperationsThatNeedNoClientSkipAnyClientId) {
  const std::string recipe = R"({"recipe":{"type":"Pin","parameters":{"length":6}}})";
  // The inner braces build the recipe from a Pin of length 6. A default Pin would not do as the
  // expected value, because GeneratePassword holds one before anything is read.
  const Invocation generate =
      without_client(operations::GeneratePassword{{model::password_generation::PasswordRecipe::Pin{6}}});
  struct Case {
    std::string invocation;
    Invocation expected;
  };
  // The shape with a client is tried first, so a readable id beside GeneratePassword fails there
  // only because that name is not one of its operations. An id of "3" or null rules out the first
  // shape alone; the second skips the key whatever its value, so these texts still read.
  const Case cases[] = {
      {R"({"parameters":{"name":"GeneratePassword","parameters":)" + recipe + "}}", generate},
      {R"({"clientId":3,"parameters":{"name":"GeneratePassword","parameters":)" + recipe + "}}", generate},
      {R"({"clientId":"3","parameters":{"name":"GeneratePassword","parameters":)" + recipe + "}}", generate},
      {R"({"parameters":{"name":"GeneratePassword","parameters":)" + recipe + R"(},"clientId":null})", generate},
      {R"({"clientId":1,"parameters":{"name":"ValidateSecretReference","parameters":{"secret_reference":"r"}}})",
       without_client(operations::ValidateSecretReference{{"r"}})},
      // Index 1 is SecretsResolveAll among the operations on a client; its
      // key is missing, so the index names GeneratePassword.
      {R"({"clientId":4,"parameters":[1,)" + recipe + "]}", generate},
      {R"({"parameters":[1,)" + recipe + "]}", generate},
      // Index 0 fits both enumerations: with a client id it is SecretsResolve.
      {R"({"clientId":4,"parameters":[0,{"secret_reference":"r"}]})", on_client(4, operations::SecretsResolve{{"r"}})},
      {R"({"parameters":[0,{"secret_reference":"r"}]})", without_client(operations::ValidateSecretReference{{"r"}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(R"({"invocation":)" + c.invocation + "}"), c.expected) << c.invocation;
  }
}

TEST(InvokeParameters, VaultsListParamsMayBeAbsentOrNull) {
  struct Case {
    std::string parameters;
    // Empty optional and default parameters are different values. That is how the last case shows
    // that {"params":{}} gives parameters that are present, while a missing key, a null or an
    // unrelated key gives none.
    std::optional<model::vault::VaultListParams> params;
  };
  const Case cases[] = {
      {"{}", std::nullopt},
      {R"({"params":null})", std::nullopt},
      {R"({"other":1})", std::nullopt},
      {R"({"params":{"decryptDetails":true}})", model::vault::VaultListParams{true}},
      {R"({"params":{}})", model::vault::VaultListParams{}},
  };
  for (const auto& c : cases) {
    const std::string text =
        R"({"invocation":{"clientId":1,"parameters":{"name":"VaultsList","parameters":)" + c.parameters + "}}}";
    EXPECT_EQ(read(text), on_client(1, operations::VaultsList{c.params})) << text;
  }
}

TEST(InvokeParameters, EmptyListsAndEmptyStringsRead) {
  // Reading checks the kind of a value and not whether it is empty: an empty id and an empty list
  // both fit. Refusing them is left to whoever runs the operation.
  EXPECT_EQ(read(R"({"invocation":{"clientId":1,"parameters":["ItemsGetAll",{"vault_id":"","item_ids":[]}]}})"),
            on_client(1, operations::ItemsGetAll{{"", {}}}));
  EXPECT_EQ(read(R"({"invocation":{"clientId":1,"parameters":["SecretsResolveAll",{"secret_references":[]}]}})"),
            on_client(1, operations::SecretsResolveAll{{}}));
}

// ---------------------------------------------------------------------------
// Every operation, with its fields, in each form of naming it.

const std::string kItem =
    R"({"id":"abcdefghijklmnopqrstuvwxyz","title":"Bank","category":"Login","vaultId":"vvvvvvvvvvvvvvvvvvvvvvvvvv",)"
    R"("fields":[{"id":"username","title":"username","fieldType":"Text","value":"me"}],)"
    R"("sections":[{"id":"s","title":"Extra"}],"notes":"n","tags":["a"],"websites":[],"version":3,)"
    R"("files":[],"document":null,"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-02T11:30:00Z"})";
const std::string kPolicy =
    R"({"maxExpiry":"SevenDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":["Public"],)"
    R"("allowedRecipientTypes":["Email","Domain"],"files":{"allowed":true,"maxSize":10}})";
const std::string kCreate = R"({"category":"Login","vaultId":"vvvvvvvvvvvvvvvvvvvvvvvvvv","title":"New"})";

// The record's own reader gives the expected field values (a failure ends the test).
template <class T>
T record(const std::string& text) {
  auto r = tev_json::from_text<T>(text);
  // Throws instead of recording a failure, since there is no value of T to return and T need not
  // have an empty form. GoogleTest turns the exception into a failure of the running test. Call
  // this only from inside a test: thrown while a namespace-scope constant is being initialised, it
  // would end the whole program.
  if (!r.has_value()) throw std::runtime_error(text + ": " + r.error().display());
  return std::move(r).value();
}

struct OperationCase {
  // Has to be spelled exactly as in kAuthenticatedOperationNames, because it is put into the text
  // and also looked up there to find the index.
  std::string name;
  std::string parameters;  // the parameter object, every key required unless said
  Operation expected;
};

// A new operation on a client needs a case here, or the size check in the test of naming forms
// stops that test. Cases are found by name, so their order is a convenience. Item, policy and
// create parameters come from the records' own readers; these cases thus check that the record
// reaches the right field of the operation, not how the record is read.
std::vector<OperationCase> operation_cases() {
  using namespace operations;
  const auto item = [] { return record<Item>(kItem); };
  const auto policy = [] { return record<ItemShareAccountPolicy>(kPolicy); };
  const FileAttributes attr{"f.txt", tev_uuid::Uuid<tev_uuid::File>("fid"), 3};
  // Double braces mark the operations built on a shared field set. File content appears in both of
  // its JSON forms: the string "AQID" is expected as the bytes 1, 2, 3 and the array [9] as the
  // single byte 9.
  return {
      {"SecretsResolve", R"({"secret_reference":"tev://v/i/f"})", SecretsResolve{{"tev://v/i/f"}}},
      {"SecretsResolveAll", R"({"secret_references":["a","b"]})", SecretsResolveAll{{"a", "b"}}},
      {"ItemsGet", R"({"vault_id":"v","item_id":"i"})", ItemsGet{{"v", "i"}}},
      {"ItemsGetAll", R"({"vault_id":"v","item_ids":["i","j"]})", ItemsGetAll{{"v", {"i", "j"}}}},
      {"ItemsCreate", R"({"params":)" + kCreate + "}", ItemsCreate{record<ItemCreateParams>(kCreate)}},
      {"ItemsCreateAll", R"({"vault_id":"v","params":[)" + kCreate + "," + kCreate + "]}",
       ItemsCreateAll{"v", {record<ItemCreateParams>(kCreate), record<ItemCreateParams>(kCreate)}}},
      {"ItemsPut", R"({"item":)" + kItem + "}", ItemsPut{item()}},
      {"ItemsDelete", R"({"vault_id":"v","item_id":"i"})", ItemsDelete{{"v", "i"}}},
      {"ItemsDeleteAll", R"({"vault_id":"v","item_ids":["i"]})", ItemsDeleteAll{{"v", {"i"}}}},
      {"ItemsArchive", R"({"vault_id":"v","item_id":"i"})", ItemsArchive{{"v", "i"}}},
      {"ItemsList", R"({"vault_id":"v","filters":[{"type":"ByState","content":{"active":true,"archived":false}}]})",
       ItemsList{"v", {ItemListFilter{{true, false}}}}},
      {"ItemsFilesAttach",
       R"({"item":)" + kItem + R"(,"file_params":{"name":"f.txt","content":"AQID","sectionId":"s","fieldId":"x"}})",
       ItemsFilesAttach{item(), FileCreateParams{"f.txt", {1, 2, 3}, "s", "x"}}},
      {"ItemsFilesRead", R"({"vault_id":"v","item_id":"i","attr":{"name":"f.txt","id":"fid","size":3}})",
       ItemsFilesRead{"v", "i", attr}},
      {"ItemsFilesDelete", R"({"item":)" + kItem + R"(,"section_id":"s","field_id":"x"})",
       ItemsFilesDelete{item(), "s", "x"}},
      {"ItemsFilesReplaceDocument", R"({"item":)" + kItem + R"(,"doc_params":{"name":"d.pdf","content":[9]}})",
       ItemsFilesReplaceDocument{item(), DocumentCreateParams{"d.pdf", {9}}}},
      {"ItemsSharesGetAccountPolicy", R"({"vault_id":"v","item_id":"i"})", ItemsSharesGetAccountPolicy{{"v", "i"}}},
      {"ItemsSharesValidateRecipients", R"({"policy":)" + kPolicy + R"(,"recipients":["a@b.c"]})",
       ItemsSharesValidateRecipients{policy(), {"a@b.c"}}},
      {"ItemsSharesCreate", R"({"item":)" + kItem + R"(,"policy":)" + kPolicy + R"(,"params":{"oneTimeOnly":true}})",
       ItemsSharesCreate{item(), policy(), ItemShareParams{std::nullopt, std::nullopt, true}}},
      {"VaultsList", R"({"params":{"decryptDetails":false}})", VaultsList{VaultListParams{false}}},
      {"VaultsGetOverview", R"({"vault_id":"v"})", VaultsGetOverview{{"v"}}},
      {"VaultsGet", R"({"vault_id":"v","vault_params":{"accessors":true}})", VaultsGet{"v", VaultGetParams{true}}},
      {"VaultsGrantGroupPermissions", R"({"vault_id":"v","group_permissions_list":[{"groupId":"g","permissions":1}]})",
       VaultsGrantGroupPermissions{"v", {GroupAccess{tev_uuid::Uuid<tev_uuid::Group>("g"), 1}}}},
      {"VaultsUpdateGroupPermissions", R"({"group_permissions_list":[{"vaultId":"v","groupId":"g","permissions":2}]})",
       VaultsUpdateGroupPermissions{
           {GroupVaultAccess{tev_uuid::Uuid<tev_uuid::Vault>("v"), tev_uuid::Uuid<tev_uuid::Group>("g"), 2}}}},
      {"VaultsRevokeGroupPermissions", R"({"vault_id":"v","group_id":"g"})", VaultsRevokeGroupPermissions{"v", "g"}},
      {"GroupsGet", R"({"group_id":"g","group_params":{"vaultPermissions":true}})",
       GroupsGet{"g", GroupGetParams{true}}},
      {"VaultsCreate", R"({"params":{"title":"T"}})", VaultsCreate{VaultCreateParams{"T", std::nullopt, std::nullopt}}},
      {"VaultsUpdate", R"({"vault_id":"v","params":{"description":"D"}})",
       VaultsUpdate{"v", VaultUpdateParams{std::nullopt, "D"}}},
      {"VaultsDelete", R"({"vault_id":"v"})", VaultsDelete{{"v"}}},
      {"EnvironmentsGetVariables", R"({"environment_id":"e"})", EnvironmentsGetVariables{"e"}},
  };
}

std::size_t index_of(std::string_view name) {
  const auto* it = std::find(kAuthenticatedOperationNames.begin(), kAuthenticatedOperationNames.end(), name);
  // A name that is not in the list gives the list's size, 29. The variant's indexes run from 0 to
  // 28, so the caller's comparison with expected.index() fails instead of matching by chance.
  return static_cast<std::size_t>(it - kAuthenticatedOperationNames.begin());
}

TEST(InvokeParameters, EveryOperationOnAClientReadsItsFieldsInEveryForm) {
  const auto cases = operation_cases();
  ASSERT_EQ(cases.size(), kAuthenticatedOperationNames.size());
  for (const auto& c : cases) {
    const std::size_t index = index_of(c.name);
    // Ties the list of names to the order of the variant's alternatives. The static_assert in the
    // header compares only their sizes, so two swapped names would compile; here they give a
    // different index from the expected operation's.
    ASSERT_EQ(index, c.expected.index()) << c.name;
    const std::string quoted = "\"" + c.name + "\"";
    // For VaultsDelete, whose index is 27, the last two forms are
    // ["VaultsDelete",{"vault_id":"v"}] and [27,{"vault_id":"v"}]. The index appears only in the
    // array form, since {"name":27,...} is a mismatch.
    const std::string forms[] = {
        R"({"name":)" + quoted + R"(,"parameters":)" + c.parameters + "}",
        R"({"parameters":)" + c.parameters + R"(,"name":)" + quoted + "}",
        R"({"name":{)" + quoted + R"(:null},"parameters":)" + c.parameters + "}",
        "[" + quoted + "," + c.parameters + "]",
        "[" + std::to_string(index) + "," + c.parameters + "]",
    };
    for (const auto& form : forms) {
      const auto got = read(R"({"invocation":{"clientId":7,"parameters":)" + form + "}}");
      EXPECT_EQ(got, on_client(7, c.expected)) << form;
      // The comparison above does not stop the test on failure, so an unread text arrives here as
      // an empty optional, which must not be dereferenced.
      if (got.has_value()) {
        EXPECT_EQ(std::get<Invocation::Authenticated>(got->shape).parameters.name(), c.name);
      }
    }
  }
}

TEST(InvokeParameters, EveryKeyOfAnOperationIsRequiredExactlyOnce) {
  for (const auto& c : operation_cases()) {
    const tev_json::Value parameters = json(c.parameters);
    // Refers into `parameters`, which therefore has to outlive the loops below.
    const auto& members = parameters.as_object();
    for (std::size_t k = 0; k < members.size(); ++k) {
      tev_json::Value without = tev_json::Value::object();
      tev_json::Value twice = tev_json::Value::object();
      for (std::size_t j = 0; j < members.size(); ++j) {
        // For ItemsGet with k = 0, `without` becomes {"item_id":"i"} and `twice` becomes
        // {"vault_id":"v","vault_id":"v","item_id":"i"}. The repeat carries the same value, so it
        // is the repetition itself that has to fail and not a conflict between values.
        if (j != k) without.push_member(members[j].key, members[j].value);
        twice.push_member(members[j].key, members[j].value);
        if (j == k) twice.push_member(members[j].key, members[j].value);
      }
      const bool optional = c.name == "VaultsList";  // its "params" may be left out
      // Leaving the key out is allowed for VaultsList alone, but giving it twice fails there as
      // well: an optional field may be absent, never repeated.
      for (const auto& [p, fails] : {std::pair{without, !optional}, std::pair{twice, true}}) {
        const std::string text = R"({"invocation":{"clientId":7,"parameters":{"name":")" + c.name +
                                 R"(","parameters":)" + text_of(p) + "}}}";
        EXPECT_EQ(outcome(text), fails ? kMismatch + at_end(text) : "<read>") << text;
      }
    }
  }
}

TEST(InvokeParameters, BothOperationsWithoutAClientReadTheirFields) {
  const std::string recipe =
      R"({"type":"Memorable","parameters":{"separatorType":"spaces","capitalize":true,"wordListType":"syllables",)"
      R"("wordCount":4}})";
  const operations::GeneratePassword expected{record<model::password_generation::PasswordRecipe>(recipe)};
  // The expected value comes from the recipe's own reader, and a recipe starts as a Pin. Without
  // this check, a reader that dropped the Memorable content could give the same wrong value on
  // both sides and the comparisons below would pass.
  ASSERT_TRUE(std::holds_alternative<model::password_generation::PasswordRecipe::Memorable>(expected.recipe.recipe));
  const std::string forms[] = {
      R"({"name":"GeneratePassword","parameters":{"recipe":)" + recipe + "}}",
      R"(["GeneratePassword",{"recipe":)" + recipe + "}]",
      R"([1,{"recipe":)" + recipe + "}]",
  };
  for (const auto& form : forms) {
    EXPECT_EQ(read(R"({"invocation":{"parameters":)" + form + "}}"), without_client(expected)) << form;
  }
  // An empty reference reads, although the operation's name speaks of validating: the text is only
  // taken apart here and the operation is not run.
  const auto got = read(R"({"invocation":{"parameters":["ValidateSecretReference",{"secret_reference":""}]}})");
  EXPECT_EQ(got, without_client(operations::ValidateSecretReference{{""}}));
  if (got.has_value()) {
    EXPECT_EQ(std::get<Invocation::Unauthenticated>(got->shape).parameters.name(), "ValidateSecretReference");
  }
}

// ---------------------------------------------------------------------------
// Failures.

TEST(InvokeParameters, EveryMismatchInsideTheInvocationGivesTheOneMessage) {
  const std::string ig = R"({"vault_id":"v","item_id":"i"})";
  const std::string vd = R"({"vault_id":"v"})";
  // The name is inserted as raw JSON, so a string has to bring its own quotes. That lets a case
  // put a number, null, an array or an object in its place.
  const auto named = [](const std::string& name_value, const std::string& parameters) {
    return R"({"clientId":1,"parameters":{"name":)" + name_value + R"(,"parameters":)" + parameters + "}}";
  };
  // Takes the raw elements of the array form; an empty string gives an empty array. Index 29 below
  // is one past the last operation, 28.
  const auto listed = [](const std::string& elements) { return R"({"clientId":1,"parameters":[)" + elements + "]}"; };
  // Each text is well-formed JSON, so the failure is a mismatch and not a syntax error. The reason
  // is lost in the message, so a case should be wrong in one way only. Index 2 without a client id
  // shows that the second enumeration has its own numbering: there it ends at 1, although 2 names
  // ItemsGet on a client.
  const std::string invocations[] = {
      // The client id.
      R"({"parameters":)" + kVaultDelete + "}",
      R"({"clientId":-1,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":1.5,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":1e3,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":3.0,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":"3","parameters":)" + kVaultDelete + "}",
      R"({"clientId":null,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":true,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":[3],"parameters":)" + kVaultDelete + "}",
      R"({"clientId":18446744073709551616,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":1,"clientId":1,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":1,"parameters":)" + kVaultDelete + R"(,"parameters":)" + kVaultDelete + "}",
      R"({"clientId":1})",
      // The name.
      named(R"("vaultsDelete")", vd),
      named(R"("VAULTSDELETE")", vd),
      named(R"("VaultsDelete ")", vd),
      named(R"(" VaultsDelete")", vd),
      named(R"("Vaults")", vd),
      named(R"("VaultsDeleteAll")", vd),
      named(R"("")", vd),
      named("27", vd),
      named("null", vd),
      named(R"(["VaultsDelete"])", vd),
      named(R"({"VaultsDelete":{}})", vd),
      named(R"({"VaultsDelete":null,"ItemsGet":null})", vd),
      R"({"clientId":1,"parameters":{"name":"VaultsDelete","name":"VaultsDelete","parameters":{"vault_id":"v"}}})",
      R"({"clientId":1,"parameters":{"name":"VaultsDelete","parameters":{"vault_id":"v"},"parameters":{}}})",
      R"({"clientId":1,"parameters":{"parameters":{"vault_id":"v"}}})",
      R"({"clientId":1,"parameters":{"name":"VaultsDelete"}})",
      R"({"clientId":1,"parameters":{"name":"VaultsList"}})",
      R"({"clientId":1,"parameters":{}})",
      // The array form.
      listed("29," + ig),
      listed("-1," + ig),
      listed("2.0," + ig),
      listed(R"("itemsGet",)" + ig),
      listed(R"({"ItemsGet":null},)" + ig),
      listed(R"("ItemsGet")"),
      listed(R"("ItemsGet",)" + ig + ",null"),
      listed(""),
      R"({"parameters":[2,)" + ig + "]}",
      // The parameter object.
      named(R"("VaultsDelete")", "null"),
      named(R"("VaultsDelete")", R"(["v"])"),
      named(R"("VaultsDelete")", R"("v")"),
      named(R"("VaultsDelete")", R"({"vault_id":"v","vault_id":"v"})"),
      named(R"("VaultsDelete")", R"({"Vault_id":"v"})"),
      named(R"("VaultsDelete")", R"({"vault_id":1})"),
      named(R"("VaultsDelete")", R"({"vault_id":null})"),
      named(R"("ItemsGetAll")", R"({"vault_id":"v","item_ids":[1]})"),
      named(R"("ItemsGetAll")", R"({"vault_id":"v","item_ids":"i"})"),
      named(R"("SecretsResolveAll")", R"({"secret_references":null})"),
      named(R"("ItemsPut")", R"({"item":{}})"),
      named(R"("ItemsList")", R"({"vault_id":"v","filters":{}})"),
      named(R"("ItemsFilesRead")", R"({"vault_id":"v","item_id":"i","attr":{"name":"f","id":"x","size":-1}})"),
      R"({"parameters":{"name":"GeneratePassword"}})",
      R"({"parameters":{"name":"GeneratePassword","parameters":{"recipe":null}}})",
      R"({"parameters":{"name":"GeneratePassword","parameters":{"recipe":{"type":"Pin"}}}})",
      named(R"("VaultsList")", R"({"params":5})"),
      named(R"("VaultsGet")", R"({"vault_id":"v","vault_params":null})"),
      named(R"("VaultsGrantGroupPermissions")", R"({"vault_id":"v","group_permissions_list":[{"groupId":"g"}]})"),
      // Not an object.
      "null",
      "3",
      R"("ItemsGet")",
      R"([1,{"name":"VaultsDelete","parameters":{"vault_id":"v"}}])",
  };
  for (const auto& invocation : invocations) {
    const std::string text = R"({"invocation":)" + invocation + "}";
    EXPECT_EQ(outcome(text), kMismatch + at_end(text)) << invocation;
  }
}

TEST(InvokeParameters, MalformedTextAndEnvelopeFailuresKeepTheReaderMessages) {
  const std::string v = R"({"clientId":3,"parameters":)" + kVaultDelete + "}";
  // An envelope written as an array holds exactly one value. The bracket is index 0, the first
  // value fills 1 to v.size(), and the comma is at v.size() + 1. The failure is placed at v.size()
  // + 2, the first byte of the second value, and not at the comma.
  const std::string two = "[" + v + "," + v + "]";
  const std::string comma = "[" + v + ",]";
  const std::string junk = R"({"invocation":)" + v + "} x";
  // rfind picks the second key. The quoted key is 12 bytes long, so adding 11 gives its closing
  // quote: the repeat is reported once the key is read, before its value.
  const std::string dup = R"({"invocation":)" + v + R"(,"invocation":)" + v + "}";
  // The element 1 is not a string and would be a mismatch by itself, yet the syntax failure is
  // what the host sees. Adding 3 to the start of "[1,]" gives the closing bracket, where the
  // element after the comma should begin.
  const std::string list_comma =
      R"({"invocation":{"clientId":1,"parameters":{"name":"ItemsGetAll","parameters":{"item_ids":[1,]}}}})";
  const std::string no_comma = R"({"invocation":{"clientId":1,"parameters":{"name":"ItemsGet" "parameters":{}}}})";
  // The text stops after the operation's array, with the invocation object still open. The array
  // also lacks its parameter object, but the end of the text is reported before any mismatch.
  const std::string open = R"({"invocation":{"clientId":1,"parameters":["ItemsGet"])";
  struct Case {
    std::string text;
    std::string message;
  };
  // In the "clientId":01 case, the 0 is at column 27 and the failure at 28, on the digit after the
  // leading zero.
  const Case cases[] = {
      {junk, "trailing characters" + at_end(junk)},
      {two, "trailing characters" + at_index(two, v.size() + 2)},
      {comma, "trailing comma" + at_end(comma)},
      {dup, "duplicate field `invocation`" + at_index(dup, dup.rfind("\"invocation\"") + 11)},
      {R"({"other":1})", "missing field `invocation` at line 1 column 11"},
      {R"("text")", "invalid type: string \"text\", expected struct InvokeParameters at line 1 column 6"},
      {"null", "invalid type: null, expected struct InvokeParameters at line 1 column 4"},
      // A syntax failure inside the invocation is reported as such.
      {list_comma, "trailing comma" + at_index(list_comma, list_comma.find("[1,]") + 3)},
      {no_comma, "expected `,` or `}`" + at_index(no_comma, no_comma.find(" \"parameters\":{}") + 1)},
      {R"({"invocation":{"clientId":01}})", "invalid number at line 1 column 28"},
      {open, "EOF while parsing an object" + at_end(open)},
      // Placement on later lines: the closing bracket of the envelope.
      {"{\"invocation\":\n{}\n}", kMismatch + " at line 3 column 1"},
      {"{\"invocation\":{}   \n  }", kMismatch + " at line 2 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.text), c.message) << c.text;
  }
}

TEST(InvokeParameters, NestingStopsAtTheLevelLimitInsideTheInvocation) {
  // 127 levels in all: the levels around a skipped key (the envelope, the
  // invocation, the operation, the parameter object and, in the second case,
  // the recipe and its parameters) and arrays up to the limit.
  struct Case {
    std::string before;
    // Counted from `before`: the first case opens the envelope, the invocation, the operation and
    // the parameter object, which makes 4. The second adds the recipe and its parameters, which
    // makes 6. A change to `before` has to be counted again here.
    std::size_t depth;  // levels open where the arrays begin
    std::string after;
  };
  const Case cases[] = {
      {R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":{"deep":)", 4,
       R"(,"recipe":{"type":"Pin","parameters":{"length":6}}}}}})"},
      {R"({"invocation":{"parameters":["GeneratePassword",{"recipe":{"type":"Pin","parameters":{"length":6,"deep":)", 6,
       "}}}]}}"},
  };
  for (const auto& c : cases) {
    const auto with_arrays = [&](std::size_t n) {
      return c.before + std::string(n, '[') + std::string(n, ']') + c.after;
    };
    EXPECT_EQ(outcome(with_arrays(127 - c.depth)), "<read>") << c.before;
    const std::string deep = with_arrays(128 - c.depth);
    // With depth 4, 123 arrays reach level 127 and read. With 124, the last opening bracket is the
    // 128th level; it stands at before.size() + 123, and the failure is placed on that bracket.
    EXPECT_EQ(outcome(deep), "recursion limit exceeded" + at_index(deep, c.before.size() + 127 - c.depth));
  }
  // A skipped top-level key may nest deeper than the limit.
  const std::string skipped = R"({"deep":)" + std::string(200000, '[') + std::string(200000, ']') +
                              R"(,"invocation":{"clientId":3,"parameters":)" + kVaultDelete + "}}";
  // The deep key stands before "invocation", so the reader has to get through 200000 open arrays
  // to reach the operation. The level limit must not be applied to it, and skipping must not need
  // call stack for each level.
  EXPECT_EQ(read(skipped), on_client(3, operations::VaultsDelete{{"v"}}));
}

TEST(InvokeParameters, ReadingMakesNoLogRecord) {
  // Declared before anything is read, so that it also covers the record readings made while
  // operation_cases builds its table.
  tev_log::testing::ScopedLogCapture capture;
  for (const auto& c : operation_cases()) {
    const std::string text =
        R"({"invocation":{"clientId":7,"parameters":{"name":")" + c.name + R"(","parameters":)" + c.parameters + "}}}";
    EXPECT_EQ(outcome(text), "<read>");
  }
  // The failing readings are checked for failing so that the paths that build a message are known
  // to have run: a record of the wrong kind, an unknown operation, and a text that ends too early.
  // A log line written only on failure would otherwise go unseen.
  EXPECT_NE(outcome(R"({"invocation":{"clientId":1,"parameters":{"name":"ItemsPut","parameters":{"item":[]}}}})"),
            "<read>");
  EXPECT_NE(outcome(R"({"invocation":{"clientId":1,"parameters":{"name":"Nope","parameters":{}}}})"), "<read>");
  EXPECT_NE(outcome("{\"invocation\":"), "<read>");
  EXPECT_TRUE(capture.records().empty());
}

}  // namespace
}  // namespace tev_sdk_core
