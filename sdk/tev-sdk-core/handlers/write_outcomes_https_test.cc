// The outcome of a write as it happened, end to end against the loopback
// server: a connection reset after the server acted gives one request at the
// server and the transfer error at the host (never a conflict made up by a
// resend); a reset before it stores nothing; a 401 gives one refresh and one
// resend; the success routes take their reply plain or sealed. The server's
// request log counts what reached it, and the data is read back through the
// library.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using tev_test_server::RecordedRequest;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using Json = nlohmann::ordered_json;

// Looked for as a part of the displayed error, so text around it may differ. The URL is expected
// in redacted form.
constexpr const char* kTransferError = "HTTP library: error sending request for url (<redacted URL>)";

// Holds a table of writes, the helpers that run them as host operations, and the counters that
// show what reached the server. A test prepares a write, notes the counts, sets a fault on the
// write's route, runs it, and reads the data back. The steps must keep that order, because
// preparing may itself send writes to the same route.
class WriteOutcomes : public ::testing::Test {
 protected:
  WriteOutcomes() {
    // The harness and the three ids are declared at the end of the class, but members are
    // initialised before this body runs, so they can be used here.
    for (const std::string& v : {items_vault, update_vault, delete_vault})
      h.service.add_vault({.uuid = v}, {}, R"({"name":"Before","desc":"","type":"U"})");
  }

  // Goes through JSON text and back, so the operation is read from its name and parameters as a
  // host would send them, and a wrong key shows up as a read failure.
  Outcome op(const std::string& name, const Json& parameters) {
    const Json operation{{"name", name}, {"parameters", parameters}};
    auto read = tev_json::from_text<AuthenticatedInvocation>(operation.dump());
    EXPECT_TRUE(read.has_value()) << operation.dump();
    return h.run(std::move(read.value().operation));
  }
  // For steps that are expected to succeed. A failure is recorded and gives a null Json, as does a
  // success with empty output, such as a delete.
  Json ok(const std::string& name, const Json& parameters) {
    const Outcome out = op(name, parameters);
    EXPECT_TRUE(out.has_value()) << name << ": " << out.error().to_json();
    return out.has_value() && !out.value().view().empty() ? Json::parse(out.value().view()) : Json();
  }

  Json item_params(const std::string& title) const {
    return Json{{"category", "Login"},
                {"vaultId", items_vault},
                {"title", title},
                {"fields", Json::array({Json{{"id", "username"}, {"title", "username"}, {"sectionId", "files"},
                                             {"fieldType", "Text"}, {"value", "user"}, {"details", nullptr}}})},
                {"sections", Json::array({Json{{"id", "files"}, {"title", "Files"}}})},
                {"notes", ""},
                {"tags", Json::array()},
                {"websites", Json::array()}};
  }
  Json create(const std::string& title) { return ok("ItemsCreate", {{"params", item_params(title)}}); }
  Json get(const Json& item) { return ok("ItemsGet", {{"vault_id", items_vault}, {"item_id", item["id"]}}); }
  // A set hides duplicates: two items with one title count as 1. A second request therefore shows
  // up in logged(), not here.
  std::set<std::string> titles_in(const std::string& vault) {
    std::set<std::string> out;
    for (const Json& overview : ok("ItemsList", {{"vault_id", vault}, {"filters", Json::array()}}))
      out.insert(overview["title"].get<std::string>());
    return out;
  }
  std::set<std::string> vault_ids() {
    std::set<std::string> out;
    for (const Json& v : ok("VaultsList", {{"params", nullptr}})) out.insert(v["id"].get<std::string>());
    return out;
  }

  // The requests in the server's log with this method whose path holds `part`.
  std::size_t logged(const std::string& method, const std::string& part) {
    // The log is cumulative and the path is matched by substring, so a result means something only
    // against a count taken earlier. The method keeps reads under the same path out of a write's
    // count.
    std::size_t n = 0;
    for (const RecordedRequest& r : h.service.server().http().requests())
      n += r.method == method && r.path.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::size_t sign_ins() { return h.service.server().counters().completed_sign_ins; }
  // Faults are placed by request number: with 3 requests so far on the route, the fault hits the
  // 4th. Call this after prepare, or a create made there would take the fault in place of the
  // write under test.
  void fault_next(StoreRoute route, StoreFault fault) {
    h.store().set_fault(route, h.store().request_count(route) + 1, fault);
  }

  // One write: what it needs first, the operation, and what reading back shows.
  struct Write {
    std::string name;
    StoreRoute route;
    std::string method, path_part;
    // Makes what the write needs; returns the write's parameters.
    std::function<Json(WriteOutcomes&, int)> prepare;
    // Whether the library reads back the change.
    std::function<bool(WriteOutcomes&, const Json& parameters)> changed;
    // The update of a vault reports every failure of its request with one
    // text (the server connection's error reaches it and is dropped there).
    std::optional<std::string> every_failure;
    // What the host is told of a failure whose own text is `failure`.
    std::string told(const std::string& failure) const { return every_failure.value_or(failure); }
  };

  std::vector<Write> writes() const {
    // The lambdas outlive this function inside the returned table, so they capture the id by
    // value; a reference to this local would dangle.
    const std::string v = items_vault;
    return {
        {"ItemsCreate", StoreRoute::PatchItems, "PATCH", "/api/v3/vault/" + v,
         [](WriteOutcomes& f, int n) { return Json{{"params", f.item_params("created " + std::to_string(n))}}; },
         [v](WriteOutcomes& f, const Json& p) { return f.titles_in(v).count(p["params"]["title"].get<std::string>()) == 1; }},
        {"ItemsPut", StoreRoute::PatchItems, "PATCH", "/api/v3/vault/" + v,
         [](WriteOutcomes& f, int n) {
           // The whole created item is sent back with a new title. The number in the title keeps
           // one case from passing on what another case stored.
           Json item = f.create("to edit " + std::to_string(n));
           item["title"] = "edited " + std::to_string(n);
           return Json{{"item", item}};
         },
         [](WriteOutcomes& f, const Json& p) { return f.get(p["item"])["title"] == p["item"]["title"]; }},
        {"ItemsDelete", StoreRoute::PatchItems, "PATCH", "/api/v3/vault/" + v,
         [v](WriteOutcomes& f, int n) {
           const Json item = f.create("to delete " + std::to_string(n));
           // The title is not a parameter of the delete. It is kept so that changed can look for
           // it in the list, and sent_parameters drops it before the call.
           return Json{{"vault_id", v}, {"item_id", item["id"]}, {"title", item["title"]}};
         },
         [v](WriteOutcomes& f, const Json& p) { return f.titles_in(v).count(p["title"].get<std::string>()) == 0; }},
        {"ItemsFilesAttach", StoreRoute::PatchItems, "PATCH", "/api/v3/vault/" + v,
         [](WriteOutcomes& f, int n) {
           // A created item has no files, so a size of exactly 1 when read back proves this attach
           // and no other.
           return Json{{"item", f.create("to attach " + std::to_string(n))},
                       {"file_params", {{"name", "added.txt"}, {"content", "YWJj"}, {"sectionId", "files"},
                                        {"fieldId", "added"}}}};
         },
         [](WriteOutcomes& f, const Json& p) { return f.get(p["item"])["files"].size() == 1; }},
        {"VaultsUpdate", StoreRoute::UpdateVaultAttrs, "PUT", "/api/v3/vault/" + update_vault + "/attrs",
         [this](WriteOutcomes&, int n) {
           // A fresh title in each case matters because all cases share one vault: a title set by
           // an earlier case must not look like this one's change.
           return Json{{"vault_id", update_vault}, {"params", {{"title", "After " + std::to_string(n)}}}};
         },
         [this](WriteOutcomes& f, const Json& p) {
           return f.ok("VaultsGet", {{"vault_id", update_vault}, {"vault_params", Json::object()}})["title"] ==
                  p["params"]["title"];
         },
         "vq request failed"},
        {"VaultsDelete", StoreRoute::DeleteVault, "DELETE", "/api/v4/vault/",
         [](WriteOutcomes& f, int n) {
           // Each case needs its own vault, since a successful delete uses it up. That is why this
           // write's path_part stops before the id. The vault is added straight to the server,
           // without a request from the client.
           const std::string id = HttpsHandlerHarness::id("gone", n);
           f.h.service.add_vault({.uuid = id});
           return Json{{"vault_id", id}};
         },
         [](WriteOutcomes& f, const Json& p) { return f.vault_ids().count(p["vault_id"].get<std::string>()) == 0; }},
    };
  }

  // The write's own parameters without the keys the cases keep for reading back.
  static Json sent_parameters(const Write& w, Json p) {
    // p is a copy, so the caller still has the title for reading back.
    if (w.name == "ItemsDelete") p.erase("title");
    return p;
  }

  HttpsHandlerHarness h;
  const std::string items_vault = HttpsHandlerHarness::id("items", 1);
  const std::string update_vault = HttpsHandlerHarness::id("update", 1);
  const std::string delete_vault = HttpsHandlerHarness::id("delete", 1);
};

TEST_F(WriteOutcomes, ResetAfterTheServerActedIsOneRequestAndTheTransferError) {
  int n = 0;
  for (const Write& w : writes()) {
    for (const bool acted : {true, false}) {
      SCOPED_TRACE(w.name + (acted ? " reset after the server acted" : " reset before"));
      const Json p = w.prepare(*this, ++n);
      // Taken after prepare, whose own create is a PATCH on the same path and would otherwise be
      // counted as the write.
      const std::size_t before = logged(w.method, w.path_part), signed_in = sign_ins();
      fault_next(w.route, acted ? StoreFault::reset_after() : StoreFault::reset_before());
      const Outcome out = op(w.name, sent_parameters(w, p));
      ASSERT_FALSE(out.has_value());
      EXPECT_NE(out.error().display().find(w.told(kTransferError)), std::string::npos) << out.error().to_json();
      // A resend of a write the server had already applied could come back as a conflict, which
      // would hide from the host what really happened.
      EXPECT_EQ(out.error().display().find("conflict"), std::string::npos) << out.error().to_json();
      // Exactly one more request, in both cases: even when nothing was stored, the client does not
      // try again by itself, and the new sign-in that follows a 401 does not happen here.
      EXPECT_EQ(logged(w.method, w.path_part), before + 1);
      EXPECT_EQ(sign_ins(), signed_in);
      // The host gets the same error in both cases, and only reading back tells them apart: the
      // change is there if the server acted before the reset and absent if it did not.
      EXPECT_EQ(w.changed(*this, p), acted);
    }
  }
}

TEST_F(WriteOutcomes, UnauthorizedIsOneRefreshAndOneResend) {
  int n = 100;
  for (const Write& w : writes()) {
    SCOPED_TRACE(w.name);
    const Json p = w.prepare(*this, ++n);
    const std::size_t before = logged(w.method, w.path_part), signed_in = sign_ins();
    fault_next(w.route, StoreFault::unauthorized());
    const Outcome out = op(w.name, sent_parameters(w, p));
    ASSERT_TRUE(out.has_value()) << out.error().to_json();
    // Two requests: the one refused with 401 and its resend after the new sign-in. A resend is
    // right here because the refused request changed nothing.
    EXPECT_EQ(logged(w.method, w.path_part), before + 2);
    EXPECT_EQ(sign_ins(), signed_in + 1);
    EXPECT_TRUE(w.changed(*this, p));
  }
}

TEST_F(WriteOutcomes, SuccessRepliesPlainOrSealedAndTamperedOnesFail) {
  int n = 200;
  for (const Write& w : writes()) {
    // The other writes share the PatchItems route; this test covers the vault update and delete
    // replies.
    if (w.route != StoreRoute::UpdateVaultAttrs && w.route != StoreRoute::DeleteVault) continue;
    const struct {
      const char* form;
      std::optional<StoreFault> fault;
      bool succeeds;
    } forms[] = {{"plain", std::nullopt, true}, {"sealed", StoreFault::sealed(), true},
                 {"tampered", StoreFault::tampered(), false}};
    for (const auto& form : forms) {
      SCOPED_TRACE(w.name + " " + form.form);
      const Json p = w.prepare(*this, ++n);
      // The plain form sets no fault, so the server's ordinary reply is what it tests.
      if (form.fault) fault_next(w.route, *form.fault);
      const Outcome out = op(w.name, sent_parameters(w, p));
      ASSERT_EQ(out.has_value(), form.succeeds) << (out.has_value() ? "" : out.error().to_json());
      if (!form.succeeds) {
        // told picks the text by write: the vault update shows its one fixed message, while the
        // delete shows the decryption failure itself.
        EXPECT_NE(out.error().display().find(w.told("when decrypting request body")), std::string::npos)
            << out.error().to_json();
      }
      EXPECT_TRUE(w.changed(*this, p));  // the server applied it in every form
    }
  }
}

TEST_F(WriteOutcomes, ReadsKeepReusingConnectionsAndEachWriteOpensOne) {
  const Json item = create("read often");
  // Run before the log is cleared, so that signing in and other first-time requests do not disturb
  // the counts below.
  ok("VaultsList", {{"params", nullptr}});
  h.service.server().http().clear_log();  // also forgets the connections seen
  for (int i = 0; i < 5; ++i) {
    get(item);
    titles_in(items_vault);
    ok("VaultsGet", {{"vault_id", update_vault}, {"vault_params", Json::object()}});
  }
  // Fifteen reads, three in each of five rounds, share a single connection.
  EXPECT_EQ(h.service.server().http().connection_count(), 1u);
  for (int i = 0; i < 3; ++i) create("written " + std::to_string(i));
  // The reads' one connection plus one for each of the three creates: 1 + 3 = 4.
  EXPECT_EQ(h.service.server().http().connection_count(), 4u);
  for (int i = 0; i < 5; ++i) get(item);
  // Still 4: the reads go on without opening another connection after the writes.
  EXPECT_EQ(h.service.server().http().connection_count(), 4u);
}

}  // namespace
}  // namespace tev_sdk_core::handlers
