"""The item-sharing and group-permission operations against tev-test-server's
demo account (TEV_TEST_SERVER), each through invoke_sync and through the
polled invoke, with the account store's own log for the opened bodies
(/test/store/calls) and for the shares it accepted (/test/store/shares)."""

import base64
import json
import unittest
import urllib.request

from tests.e2e_server import E2eServer

INVALID = "invalid user input: encountered the following errors: "
ID_TEXT = "the provided ID is not in a valid format"
BAD_INPUT = "bad input passed by the user: "


class SharingAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = E2eServer("demo", integration="Sharing")
        cls.start, cls.lib, cls.client, cls.tls = cls.server.start, cls.server.lib, cls.server.client, cls.server.tls
        cls.vault = cls.start["vaults"]["Demo Vault"]
        cls.items = cls.server.items_of("Demo Vault")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    # Calls: each outcome is ("ok", text) or ("error", {"name","message"}).
    def call(self, name, parameters, polled):
        return self.server.call(name, parameters, polled)

    def both(self, name, parameters):
        """The outcomes of invoke_sync and of the polled invoke."""
        return [self.call(name, parameters, polled) for polled in (False, True)]

    def same_both_ways(self, name, parameters):
        sync, polled = self.both(name, parameters)
        self.assertEqual(sync, polled, name)
        return sync

    def error_both_ways(self, name, parameters):
        kind, error = self.same_both_ways(name, parameters)
        self.assertEqual(kind, "error", error)
        return error

    # The store's log.
    def get(self, path):
        with urllib.request.urlopen(self.start["origin"] + path, context=self.tls) as reply:
            return json.loads(reply.read())

    def post(self, path, body):
        request = urllib.request.Request(self.start["origin"] + path, data=json.dumps(body).encode(), method="POST")
        with urllib.request.urlopen(request, context=self.tls) as reply:
            return json.loads(reply.read())

    def clear(self):
        self.post("/test/store/clear", {})

    def calls(self, route=None):
        return [c for c in self.get("/test/store/calls") if route is None or c["route"] == route]

    def routes(self):
        return [c["route"] for c in self.calls() if c["route"] != "GetKeysets"]

    def policy(self, item):
        kind, text = self.same_both_ways("ItemsSharesGetAccountPolicy", {"vault_id": self.vault,
                                                                         "item_id": self.items[item]})
        self.assertEqual(kind, "ok", text)
        return json.loads(text)

    # ItemsSharesGetAccountPolicy.
    def test_policy_of_an_item(self):
        self.clear()
        self.assertEqual(self.policy("Login"), {
            "maxExpiry": "FourteenDays", "defaultExpiry": "SevenDays", "maxViews": None,
            "allowedTypes": ["Public", "Authenticated"], "allowedRecipientTypes": ["Email", "Domain"],
            "files": {"allowed": False, "maxSize": 0, "allowedTypes": None, "allowedRecipientTypes": None,
                      "maxExpiry": None, "defaultExpiry": None, "maxViews": None}})
        targets = [c["target"].rstrip("?") for c in self.calls("SharePreflight")]
        self.assertEqual(targets, [f"/api/v4/itemshare/preflight/{self.vault}/{self.items['Login']}"] * 2)
        self.assertEqual(self.calls("GetItem"), [])

    def test_policy_failures(self):
        self.clear()
        bad_item = self.error_both_ways("ItemsSharesGetAccountPolicy", {"vault_id": self.vault, "item_id": "../x"})
        self.assertEqual(bad_item, {"name": "InvalidConfiguration", "message": INVALID + ID_TEXT})
        self.assertEqual(self.calls(), [])
        for item, text in (("Notes", "unknown allowed share type"), ("Readme", "invalid item sharing duration")):
            error = self.error_both_ways("ItemsSharesGetAccountPolicy", {"vault_id": self.vault,
                                                                         "item_id": self.items[item]})
            self.assertEqual(error["name"], "Internal")
            self.assertTrue(error["message"].endswith(": " + text), error["message"])

    # ItemsSharesValidateRecipients.
    def validate(self, recipients):
        return self.both("ItemsSharesValidateRecipients", {"policy": self.policy("Login"), "recipients": recipients})

    def test_recipients_normalised_and_sent_once(self):
        self.clear()
        for kind, text in self.validate([" A@Example.com", "a@example.com "]):
            self.assertEqual(kind, "ok", text)
            self.assertEqual(json.loads(text), [{"type": "Email", "parameters": {"email": "a@example.com"}}])
        bodies = [json.loads(c["body"]) for c in self.calls("ValidateRecipients")]
        self.assertEqual(bodies, [{"recipients": [{"type": "E", "email": "a@example.com"}]}] * 2)

        self.clear()
        self.assertEqual(self.validate([]), [("ok", "[]")] * 2)
        self.assertEqual([c["body"] for c in self.calls("ValidateRecipients")], ['{"recipients":[]}'] * 2)

    def test_recipient_refusals(self):
        self.clear()
        malformed = self.validate(["a@example.com", "not an address"])
        self.assertEqual(malformed, [("error", {"name": "ItemApi", "message": BAD_INPUT + "couldn't parse item share "
                                                "recipient. recipient had invalid format"})] * 2)
        self.assertEqual(self.calls("ValidateRecipients"), [])
        rejected = self.validate(["a@example.com", "Blocked@Example.com"])
        self.assertEqual(rejected, [("error", {"name": "ItemApi", "message": BAD_INPUT + "recipient list contained "
                                               "recipients that are not permitted by account policy"})] * 2)

    # ItemsSharesCreate.
    def record(self, item):
        kind, text = self.call("ItemsGet", {"vault_id": self.vault, "item_id": self.items[item]}, polled=False)
        self.assertEqual(kind, "ok", text)
        return json.loads(text)

    def create(self, item, policy_item, params):
        """Both outcomes, each with the share the store accepted for it (or None)."""
        parameters = {"item": self.record(item), "policy": self.policy(policy_item), "params": params}
        self.clear()
        outcomes = []
        for polled in (False, True):
            outcome = self.call("ItemsSharesCreate", parameters, polled)
            shares = self.shares()
            outcomes.append((outcome, shares[-1] if outcome[0] == "ok" else None))
        return outcomes

    def shares(self):
        return self.get("/test/store/shares")

    def test_create_returns_the_link_with_the_secret_the_server_opened(self):
        for (kind, text), share in self.create("Login", "Login", {"recipients": [], "oneTimeOnly": False}):
            self.assertEqual(kind, "ok", text)
            self.assertTrue(text.startswith('"') and text.endswith('"'), text)
            url, secret = json.loads(text).split("#")
            self.assertEqual(len(secret), 43)
            self.assertEqual(len(base64.urlsafe_b64decode(secret + "=")), 32)
            # "encShareSecret", opened with the vault's key, is the link's secret.
            self.assertEqual(share["secret"], secret)
            self.assertEqual(url, self.start["origin"] + "/itemshare/" + share["uuid"])
            body = share["request"]
            self.assertEqual((body["type"], body["expiry"], body["fileReferences"]), ("P", 604800, None))
            self.assertNotIn("recipients", body)
            self.assertNotIn("maxViews", body)

    def test_create_parameters(self):
        params = {"recipients": [{"type": "Email", "parameters": {"email": "a@example.com"}}],
                  "expireAfter": "OneHour", "oneTimeOnly": True}
        for (kind, text), share in self.create("Login", "Login", params):
            self.assertEqual(kind, "ok", text)
            body = share["request"]
            self.assertEqual((body["type"], body["recipients"], body["expiry"], body["maxViews"]),
                             ("A", [{"type": "E", "email": "a@example.com"}], 3600, 1))
        # A file share under its own rules: thirty days asked, seven allowed.
        for (kind, text), share in self.create("Files", "Files", {"expireAfter": "ThirtyDays", "oneTimeOnly": False}):
            self.assertEqual(kind, "ok", text)
            body = share["request"]
            self.assertEqual(body["expiry"], 604800)
            self.assertTrue(body["fileReferences"], body)
        self.assertEqual(len(self.calls("GetItem")), 2)  # the stored item, once per call

    def test_create_refusals_before_any_request(self):
        files = self.record("Files")
        login = self.record("Login")
        self.clear()
        refused = self.error_both_ways("ItemsSharesCreate", {"item": files, "policy": self.policy("Login"),
                                                             "params": {"oneTimeOnly": False}})
        self.assertEqual(refused, {"name": "InvalidConfiguration", "message": INVALID + "cannot share items with "
                                   "files. Consult your Tevora admin to review account policies."})
        login["id"] = "../x"
        bad_id = self.error_both_ways("ItemsSharesCreate", {"item": login, "policy": self.policy("Login"),
                                                            "params": {"oneTimeOnly": False}})
        self.assertEqual(bad_id, {"name": "InvalidConfiguration", "message": INVALID + ID_TEXT})
        self.assertEqual(self.routes(), ["SharePreflight"] * 4)

    # VaultsGrantGroupPermissions.
    def test_grant_of_no_groups(self):
        self.clear()
        self.assertEqual(self.both("VaultsGrantGroupPermissions", {"vault_id": self.vault,
                                                                   "group_permissions_list": []}), [("ok", "")] * 2)
        self.assertEqual(self.routes(), ["GetGroupPubKeys", "GetVault", "GrantVaultAccess"] * 2)
        self.assertTrue(all(c["target"] == "/api/v1/group/pubkeys?uuids=" for c in self.calls("GetGroupPubKeys")))
        self.assertEqual([json.loads(c["body"]) for c in self.calls("GrantVaultAccess")], [{"vaultaccess": []}] * 2)

    def grant(self, entries):
        return self.both("VaultsGrantGroupPermissions", {"vault_id": self.vault, "group_permissions_list": entries})

    def test_grant_wraps_the_key_for_each_entry(self):
        group = self.start["groups"]["Demo Group"]
        self.clear()
        self.assertEqual(self.grant([{"groupId": group, "permissions": 3}, {"groupId": group, "permissions": 5}]),
                         [("ok", "")] * 2)
        self.assertEqual(self.routes(), ["GetGroupPubKeys", "GetVault", "GrantVaultAccess"] * 2)
        for call in self.calls("GrantVaultAccess"):
            records = json.loads(call["body"])["vaultaccess"]
            self.assertEqual([(r["accessorUuid"], r["accessorType"], r["acl"], r["leaseTimeout"]) for r in records],
                             [(group, "group", 3, 0), (group, "group", 5, 0)])
            self.assertEqual(records[0]["vaultKeySN"], records[1]["vaultKeySN"])

    def test_grant_to_a_group_without_a_public_key(self):
        keyless = self.start["groups"]["Keyless Group"]
        self.clear()
        outcomes = self.grant([{"groupId": self.start["groups"]["Demo Group"], "permissions": 1},
                               {"groupId": keyless, "permissions": 1}])
        self.assertEqual(outcomes, [("error", {"name": "InvalidConfiguration",
                                               "message": INVALID + "group not found for id " + keyless})] * 2)
        self.assertEqual(self.routes(), ["GetGroupPubKeys"] * 2)

    def test_grant_with_the_public_keys_refused_is_auth(self):
        self.clear()
        self.post("/test/store/fault", {"route": "GetGroupPubKeys", "status": 403})
        kind, error = self.call("VaultsGrantGroupPermissions", {
            "vault_id": self.vault, "group_permissions_list": [{"groupId": "a" * 26, "permissions": 1}]}, polled=True)
        self.assertEqual((kind, error["name"]), ("error", "Auth"))
        self.assertTrue(error["message"].startswith("authentication error: "), error["message"])
        self.assertEqual(self.routes(), ["GetGroupPubKeys"])

    # VaultsUpdateGroupPermissions and VaultsRevokeGroupPermissions.
    def test_update_sends_one_request_in_list_order(self):
        group = "a" * 26
        self.clear()
        self.assertEqual(self.both("VaultsUpdateGroupPermissions", {"group_permissions_list": []}), [("ok", "")] * 2)
        self.assertEqual([c["body"] for c in self.calls("UpdateGroupPermissions")], ["[]"] * 2)
        self.clear()
        entries = [{"vaultId": self.vault, "groupId": group, "permissions": 3},
                   {"vaultId": "b" * 26, "groupId": group, "permissions": 4294967295}]
        self.assertEqual(self.both("VaultsUpdateGroupPermissions", {"group_permissions_list": entries}),
                         [("ok", "")] * 2)
        bodies = [json.loads(c["body"]) for c in self.calls("UpdateGroupPermissions")]
        self.assertEqual(bodies, [[{"groupUuid": group, "vaultUuid": self.vault, "permission": 3},
                                   {"groupUuid": group, "vaultUuid": "b" * 26, "permission": 4294967295}]] * 2)
        self.post("/test/store/fault", {"route": "UpdateGroupPermissions", "status": 500})
        kind, error = self.call("VaultsUpdateGroupPermissions", {"group_permissions_list": entries}, polled=False)
        self.assertEqual((kind, error["name"]), ("error", "UpdatingGroupVaultPermissionsError"))

    def test_revoke_failures(self):
        self.clear()
        zero = self.error_both_ways("VaultsGrantGroupPermissions", {
            "vault_id": self.vault,
            "group_permissions_list": [{"groupId": "a" * 26, "permissions": 1},
                                       {"groupId": "c" * 26, "permissions": 0}]})
        self.assertEqual(zero["message"], INVALID + "assigned permissions for group " + "c" * 26 + " can't be 0")
        self.assertEqual(self.calls(), [])
        self.post("/test/store/fault", {"route": "RevokeGroupAccess", "status": 500})
        kind, error = self.call("VaultsRevokeGroupPermissions", {"vault_id": self.vault, "group_id": "a" * 26},
                                polled=False)
        self.assertEqual((kind, error["name"]), ("error", "RevokingGroupVaultPermissionsError"))
        self.assertEqual(self.routes(), ["GetVault", "RevokeGroupAccess"])


if __name__ == "__main__":
    unittest.main()
