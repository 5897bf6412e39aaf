"""The vault, group and Environment operations against tev-test-server's demo
account (TEV_TEST_SERVER), each through invoke_sync and through the polled
invoke, with the server's request log for what was sent."""

import asyncio
import datetime
import json
import os
import ssl
import subprocess
import sys
import unittest
import urllib.parse
import urllib.request

import tev_sdk

INVALID_ID = {"name": "InvalidConfiguration",
              "message": "invalid user input: encountered the following errors: "
                         "the provided ID is not in a valid format"}
NOT_A_VAULT = {"name": "ItemApi", "message": "bad input passed by the user: ID does not correspond to a vault"}


def config(token):
    return json.dumps({"serviceAccountToken": token, "programmingLanguage": "Python", "sdkVersion": "0.1.0",
                       "integrationName": "Vaults", "integrationVersion": "1.0", "requestLibraryName": "ctypes",
                       "requestLibraryVersion": "1", "os": "linux", "osVersion": "6.1", "architecture": "x86_64"})


# VaultsList without and with params {}, each both ways, on the account of
# TEV_EMPTY_ACCOUNT_TOKEN; prints the outcomes as JSON.
EMPTY_ACCOUNT_LISTING = """
import asyncio, json, os
import tev_sdk
from tests.e2e_vaults_test import config
lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
client = asyncio.run(lib.init_client(config(os.environ["TEV_EMPTY_ACCOUNT_TOKEN"])))
outcomes = []
for parameters in ({}, {"params": {}}):
    text = json.dumps({"invocation": {"clientId": client,
                                      "parameters": {"name": "VaultsList", "parameters": parameters}}})
    for call in (lib.invoke_sync, lambda t: asyncio.run(lib.invoke(t))):
        try:
            outcomes.append(["ok", call(text)])
        except tev_sdk.SdkError as error:
            outcomes.append(["error", error.msg])
lib.release_client(str(client))
print(json.dumps(outcomes))
"""


def without_times(outcome):
    kind, text = outcome
    if kind != "ok" or not text:
        return outcome
    value = json.loads(text)
    for record in value if isinstance(value, list) else [value]:
        if isinstance(record, dict):
            record.pop("createdAt", None)
            record.pop("updatedAt", None)
    return kind, value


class TestServer:
    def __init__(self, *fixtures):
        arguments = [os.environ["TEV_TEST_SERVER"]]
        for fixture in fixtures:
            arguments += ["--fixture", fixture]
        self.process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.start = json.loads(self.process.stdout.readline())
        self.tls = ssl.create_default_context(cafile=self.start["caFile"])

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)
        self.process.stdout.close()

    def requests(self):
        with urllib.request.urlopen(self.start["origin"] + "/test/requests", context=self.tls) as reply:
            return json.loads(reply.read())

    def clear_requests(self):
        request = urllib.request.Request(self.start["origin"] + "/test/requests/clear", data=b"", method="POST")
        urllib.request.urlopen(request, context=self.tls).read()


class VaultsAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = TestServer("demo")
        cls.start = cls.server.start
        os.environ["SSL_CERT_FILE"] = cls.start["caFile"]
        cls.lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
        cls.client = cls.new_client()
        cls.vaults = cls.start["vaults"]
        cls.groups = cls.start["groups"]

    @classmethod
    def new_client(cls, start=None):
        return asyncio.run(cls.lib.init_client(config((start or cls.start)["serviceAccountToken"])))

    @classmethod
    def tearDownClass(cls):
        cls.lib.release_client(str(cls.client))
        cls.server.stop()

    def both(self, name, parameters, client=None):
        """Both calls' outcomes, ("ok", text) or ("error", {"name","message"})."""
        text = json.dumps({"invocation": {"clientId": client or self.client,
                                          "parameters": {"name": name, "parameters": parameters}}})
        outcomes = []
        for call in (self.lib.invoke_sync, lambda t: asyncio.run(self.lib.invoke(t))):
            try:
                outcomes.append(("ok", call(text)))
            except tev_sdk.SdkError as error:
                outcomes.append(("error", json.loads(error.msg)))
        return outcomes

    def read(self, name, parameters, client=None):
        """A reading call made both ways: the one outcome both gave (vault
        times aside: the server's move with its clock)."""
        sync, polled = self.both(name, parameters, client)
        self.assertEqual(without_times(sync), without_times(polled), name)
        return sync

    def ok(self, name, parameters, client=None):
        kind, text = self.read(name, parameters, client)
        self.assertEqual(kind, "ok", text)
        return json.loads(text) if text else text

    def error(self, name, parameters, client=None):
        kind, error = self.read(name, parameters, client)
        self.assertEqual(kind, "error", error)
        return error

    def fail_next(self, route, status):
        """The store route named `route` (StoreRoute's names) answers its next call with `status`."""
        request = urllib.request.Request(self.start["origin"] + "/test/store/fault", method="POST",
                                         data=json.dumps({"route": route, "status": status}).encode())
        urllib.request.urlopen(request, context=self.server.tls).read()

    def sent(self, method=None, path_part=""):
        return [r for r in self.server.requests()
                if (method is None or r["method"] == method) and path_part in r["path"]]

    def expect_internal(self, error, message):
        self.assertEqual(error["name"], "Internal")
        self.assertTrue(error["message"].startswith("an internal error occurred, please contact "), error)
        self.assertTrue(error["message"].endswith(": " + message), error)

    # VaultsList

    def test_list_decrypts_only_without_params(self):
        ids = sorted(self.vaults.values())
        for params in ({}, {"params": None}, {"params": {"decryptDetails": True}}):
            self.server.clear_requests()
            listed = self.ok("VaultsList", params)
            listed_ids = [v["id"] for v in listed]
            self.assertEqual(listed_ids, sorted(listed_ids))
            by_id = {v["id"]: v for v in listed}
            for title, vault_id in self.vaults.items():
                self.assertEqual(by_id[vault_id]["title"], title)
                self.assertEqual(by_id[vault_id]["description"], "")
            self.assertEqual(len(self.sent("GET", "/api/v1/vaults")), 2, params)  # one per call
            self.assertTrue(set(ids) <= set(listed_ids))
        for params in ({"params": {}}, {"params": {"decryptDetails": None}}, {"params": {"decryptDetails": False}}):
            for vault in self.ok("VaultsList", params):
                self.assertEqual((vault["title"], vault["description"]), ("[Encrypted]", "[Encrypted]"), params)

    def test_list_record_form(self):
        team = next(v for v in self.ok("VaultsList", {}) if v["id"] == self.vaults["Team"])
        self.assertEqual(list(team), ["id", "title", "description", "vaultType", "activeItemCount",
                                      "contentVersion", "attributeVersion", "createdAt", "updatedAt"])
        self.assertEqual(team["vaultType"], "userCreated")
        self.assertTrue(team["createdAt"].endswith("Z"))
        env = next(v for v in self.ok("VaultsList", {}) if v["id"] == self.vaults["Demo Env"])
        self.assertEqual(env["vaultType"], "unsupported")

    def test_list_of_an_empty_account(self):
        # In a process of its own: the library trusts one authority per process.
        server = TestServer("empty-account")
        try:
            environment = dict(os.environ, SSL_CERT_FILE=server.start["caFile"],
                               TEV_EMPTY_ACCOUNT_TOKEN=server.start["serviceAccountToken"])
            listed = subprocess.run([sys.executable, "-c", EMPTY_ACCOUNT_LISTING], env=environment,
                                    capture_output=True, text=True, timeout=60)
            self.assertEqual(listed.returncode, 0, listed.stderr)
            self.assertEqual(json.loads(listed.stdout), [["ok", "[]"], ["ok", "[]"], ["ok", "[]"], ["ok", "[]"]])
        finally:
            server.stop()

    # VaultsGetOverview, VaultsGet

    def test_get_asks_accessors_only_when_told(self):
        demo = self.vaults["Demo Vault"]
        self.server.clear_requests()
        plain = self.ok("VaultsGet", {"vault_id": demo, "vault_params": {}})
        self.assertEqual([r["query"] for r in self.sent("GET", "/api/v3/vault/" + demo)],
                         ["attrs=combined-access"] * 2)
        self.assertEqual(list(plain), ["id", "title", "description", "vaultType", "activeItemCount",
                                       "contentVersion", "attributeVersion", "access"])
        self.assertEqual((plain["id"], plain["title"], plain["access"]), (demo, "Demo Vault", None))
        self.server.clear_requests()
        with_access = self.ok("VaultsGet", {"vault_id": demo, "vault_params": {"accessors": True}})
        self.assertEqual([urllib.parse.unquote(r["query"]) for r in self.sent("GET", "/api/v3/vault/" + demo)],
                         ["attrs=accessors,combined-access"] * 2)
        self.assertEqual(with_access["access"], [])

    def test_get_of_team_refuses_an_acl_above_32_bits(self):
        team = self.vaults["Team"]
        self.assertIsNone(self.ok("VaultsGet", {"vault_id": team, "vault_params": {}})["access"])
        error = self.error("VaultsGet", {"vault_id": team, "vault_params": {"accessors": True}})
        self.expect_internal(error, "u64 value exceeds u32::MAX")

    def test_overview(self):
        overview = self.ok("VaultsGetOverview", {"vault_id": self.vaults["Team"]})
        self.assertEqual((overview["title"], overview["activeItemCount"]), ("Team", 0))
        listed = next(v for v in self.ok("VaultsList", {}) if v["id"] == self.vaults["Team"])
        # The demo account's vault times follow the clock, so the two reads may fall a second apart.
        times = ("createdAt", "updatedAt")
        self.assertEqual({k: v for k, v in overview.items() if k not in times},
                         {k: v for k, v in listed.items() if k not in times})
        for key in times:
            apart = (datetime.datetime.fromisoformat(listed[key].replace("Z", "+00:00"))
                     - datetime.datetime.fromisoformat(overview[key].replace("Z", "+00:00")))
            self.assertTrue(datetime.timedelta(0) <= apart <= datetime.timedelta(seconds=5), (key, overview, listed))

    def test_environments_and_bad_ids_are_refused(self):
        env = self.vaults["Demo Env"]
        self.assertEqual(self.error("VaultsGetOverview", {"vault_id": env}), NOT_A_VAULT)
        self.assertEqual(self.error("VaultsGet", {"vault_id": env, "vault_params": {}}), NOT_A_VAULT)
        self.server.clear_requests()
        for bad in ("", "x" * 25, "Demovault00000000000000001"):
            self.assertEqual(self.error("VaultsGetOverview", {"vault_id": bad}), INVALID_ID)
            self.assertEqual(self.error("VaultsGet", {"vault_id": bad, "vault_params": {}}), INVALID_ID)
            self.assertEqual(self.error("VaultsDelete", {"vault_id": bad}), INVALID_ID)
            self.assertEqual(self.error("VaultsUpdate", {"vault_id": bad, "params": {}}), INVALID_ID)
        self.assertEqual(self.server.requests(), [])

    # VaultsCreate, VaultsUpdate, VaultsDelete

    def create(self, params):
        text = json.dumps({"invocation": {"clientId": self.client,
                                          "parameters": {"name": "VaultsCreate", "parameters": {"params": params}}}})
        return json.loads(self.lib.invoke_sync(text))

    def test_create_builds_the_record_from_the_request(self):
        self.server.clear_requests()
        created = self.create({"title": "Made"})
        self.assertEqual(list(created), ["id", "title", "description", "vaultType", "activeItemCount",
                                         "contentVersion", "attributeVersion", "access"])
        self.assertEqual((created["title"], created["description"], created["vaultType"]),
                         ("Made", "", "userCreated"))
        self.assertEqual((created["activeItemCount"], created["contentVersion"], created["attributeVersion"]),
                         (0, 1, 1))
        first = created["access"][0]
        self.assertEqual((first["vaultUuid"], first["accessorType"], first["permissions"]),
                         (created["id"], "user", 2147483647))
        self.assertEqual([a["accessorUuid"] for a in created["access"][1:]],
                         [self.groups["Demo Group"], self.groups["Demo Admins"]])
        order = [(r["method"], r["path"]) for r in self.server.requests()
                 if r["path"].startswith("/api/") and "keyset" not in r["path"]]
        self.assertEqual([m for m, _ in order], ["GET", "GET", "GET", "GET", "POST"][:len(order)])
        self.assertEqual(order[0], ("GET", "/api/v3/account"))
        self.assertEqual(order[1], ("GET", "/api/v1/vault/preflight/create"))
        self.assertEqual(order[-1], ("POST", "/api/v2/vault"))
        fetched_groups = [r["path"] for r in self.sent("GET", "/group/")]
        self.assertEqual(fetched_groups, ["/api/v2/group/" + self.groups["Demo Group"],
                                          "/api/v2/group/" + self.groups["Demo Admins"]])
        # The server holds it as sent.
        read = self.ok("VaultsGet", {"vault_id": created["id"], "vault_params": {}})
        self.assertEqual((read["title"], read["description"]), ("Made", ""))

    def test_create_without_admin_access(self):
        for params, admins_asked in (({"title": "No admins", "description": "d", "allowAdminsAccess": False}, False),
                                     ({"title": "Admins", "allowAdminsAccess": None}, True),
                                     ({"title": "Admins too", "allowAdminsAccess": True}, True)):
            self.server.clear_requests()
            created = self.create(params)
            asked = " ".join(r["path"] for r in self.sent("GET", "/group/"))
            self.assertEqual(self.groups["Demo Admins"] in asked, admins_asked, params)
            self.assertIn(self.groups["Demo Group"], asked)
            accessors = [a["accessorUuid"] for a in created["access"]]
            self.assertEqual(self.groups["Demo Admins"] in accessors, admins_asked)
            self.assertEqual(created["description"], params.get("description", ""))

    def test_update_resends_the_attributes(self):
        created = self.create({"title": "To change", "description": "before"})
        self.server.clear_requests()
        text = json.dumps({"invocation": {"clientId": self.client, "parameters": {
            "name": "VaultsUpdate", "parameters": {"vault_id": created["id"], "params": {}}}}})
        unchanged = json.loads(self.lib.invoke_sync(text))
        self.assertEqual((unchanged["title"], unchanged["description"], unchanged["attributeVersion"]),
                         ("To change", "before", 1))
        puts = self.sent("PUT", "/api/v3/vault/" + created["id"] + "/attrs")
        self.assertEqual(len(puts), 1)
        reads = self.sent("GET", "/api/v3/vault/" + created["id"])
        self.assertEqual(urllib.parse.unquote(reads[0]["query"]), "attrs=combined-access,accessors")
        text = json.dumps({"invocation": {"clientId": self.client, "parameters": {
            "name": "VaultsUpdate", "parameters": {"vault_id": created["id"], "params": {"title": "Changed"}}}}})
        changed = json.loads(asyncio.run(self.lib.invoke(text)))
        self.assertEqual((changed["title"], changed["description"]), ("Changed", "before"))
        self.assertIsInstance(changed["access"], list)
        read = self.ok("VaultsGet", {"vault_id": created["id"], "vault_params": {}})
        self.assertEqual((read["title"], read["description"], read["attributeVersion"]), ("Changed", "before", 3))

    def test_a_refused_attribute_update(self):
        created = self.create({"title": "Limited"})
        text = json.dumps({"invocation": {"clientId": self.client, "parameters": {
            "name": "VaultsUpdate", "parameters": {"vault_id": created["id"], "params": {"title": "Never"}}}}})
        for call in (self.lib.invoke_sync, lambda t: asyncio.run(self.lib.invoke(t))):
            self.fail_next("UpdateVaultAttrs", 429)
            with self.assertRaises(tev_sdk.SdkError) as refused:
                call(text)
            self.assertEqual(json.loads(refused.exception.msg), {"name": "ItemApi", "message": "vq request failed"})
        self.assertEqual(self.ok("VaultsGetOverview", {"vault_id": created["id"]})["title"], "Limited")

    def test_delete(self):
        for name in ("Empty Env", "Broken Env"):
            self.server.clear_requests()
            self.assertEqual(self.error("VaultsDelete", {"vault_id": self.vaults[name]}), NOT_A_VAULT)
            self.assertEqual(self.sent("DELETE"), [])
        for call in (self.lib.invoke_sync, lambda t: asyncio.run(self.lib.invoke(t))):
            created = self.create({"title": "Short lived"})
            self.server.clear_requests()
            text = json.dumps({"invocation": {"clientId": self.client, "parameters": {
                "name": "VaultsDelete", "parameters": {"vault_id": created["id"]}}}})
            self.assertEqual(call(text), "")
            self.assertEqual([r["path"] for r in self.sent("DELETE")], ["/api/v4/vault/" + created["id"]])
            self.assertEqual(self.read("VaultsGetOverview", {"vault_id": created["id"]})[0], "error")

    # GroupsGet

    def test_groups(self):
        group = self.groups["Demo Group"]
        self.server.clear_requests()
        plain = self.ok("GroupsGet", {"group_id": group, "group_params": {"vaultPermissions": False}})
        self.assertEqual(plain, {"id": group, "title": "Demo Group", "description": "", "groupType": "owners",
                                 "state": "active", "vaultAccess": None})
        self.assertEqual([r["query"] for r in self.sent("GET", "/api/v2/group/" + group)], ["", ""])
        self.server.clear_requests()
        admins = self.ok("GroupsGet", {"group_id": self.groups["Demo Admins"],
                                       "group_params": {"vaultPermissions": True}})
        self.assertEqual(admins["groupType"], "administrators")
        self.assertEqual([r["query"] for r in self.sent("GET", "/api/v2/group/")], ["attrs=vault-access"] * 2)

    def test_group_failures(self):
        unknown = self.error("GroupsGet", {"group_id": "unknowngroup00000000000001", "group_params": {}})
        self.assertEqual(unknown["name"], "GettingGroup")
        self.assertTrue(unknown["message"].startswith("error getting group: "), unknown)
        self.server.clear_requests()
        self.assertEqual(self.error("GroupsGet", {"group_id": "g" * 25, "group_params": {}}), INVALID_ID)
        self.assertEqual(self.server.requests(), [])

    # EnvironmentsGetVariables

    def variables(self, name, client=None):
        return self.read("EnvironmentsGetVariables", {"environment_id": self.vaults.get(name, name)}, client)

    def test_variables_in_section_then_field_order(self):
        self.assertEqual(self.variables("Demo Env"), ("ok", json.dumps({"variables": [
            {"name": "DB_HOST", "value": "db.example.test", "masked": False},
            {"name": "DB_PASSWORD", "value": "p\"a\\ss", "masked": True},
            {"name": "OTP", "value": "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "masked": False},
            {"name": "REGION", "value": "eu-1", "masked": False}]}, separators=(",", ":"))))

    def test_an_empty_environment_unlocks_nothing(self):
        client = self.new_client()
        try:
            self.server.clear_requests()
            self.assertEqual(self.variables("Empty Env", client), ("ok", '{"variables":[]}'))
            self.assertEqual(self.sent("GET", "keyset"), [])
            self.assertEqual([r["query"] for r in self.sent("GET", "/api/v3/vault/")], ["attrs=combined-access"] * 2)
        finally:
            self.lib.release_client(str(client))

    def test_environment_failures(self):
        def item_api(message):
            return ("error", {"name": "ItemApi", "message": message})
        self.assertEqual(self.variables("Broken Env"),
                         item_api("An unexpected error occurred as the Environment appears to be corrupted"))
        self.assertEqual(self.variables("Demo Vault"), item_api(
            "bad input passed by the user: provided ID does not correspond to an Environment"))
        self.assertEqual(self.variables("unknownenv0000000000000001"),
                         item_api("bad input passed by the user: Environment was not found"))
        self.assertEqual(self.variables("Archived Env"), item_api("item is not in an active state"))
        self.assertEqual(self.variables("Demo Env!"), ("error", INVALID_ID))

    def test_rate_limited_environment_reads(self):
        expected = (
            ("GetItemOverviews", {"name": "ItemApi", "message": "An unexpected error occurred while processing the request"}),
            ("GetItem", {"name": "RateLimitExceeded", "message": "performing an Environment operation: rate limit exceeded"}),
        )  # the overviews, the item
        for route, error in expected:
            for call in (self.lib.invoke_sync, lambda t: asyncio.run(self.lib.invoke(t))):
                self.fail_next(route, 429)
                text = json.dumps({"invocation": {"clientId": self.client, "parameters": {
                    "name": "EnvironmentsGetVariables", "parameters": {"environment_id": self.vaults["Demo Env"]}}}})
                with self.assertRaises(tev_sdk.SdkError) as refused:
                    call(text)
                self.assertEqual(json.loads(refused.exception.msg), error)
        self.assertEqual(self.variables("Demo Env")[0], "ok")


if __name__ == "__main__":
    unittest.main()
