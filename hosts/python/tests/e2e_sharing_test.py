"""The item-sharing and group-permission operations against tev-test-server's
demo account (TEV_TEST_SERVER), each through invoke_sync and through the
polled invoke, with the account store's own log for the opened bodies
(/test/store/calls) and for the shares it accepted (/test/store/shares)."""

import asyncio
import json
import unittest
import urllib.request

import tev_sdk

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
        cls.items = {key.split("/", 1)[1]: value for key, value in cls.start["items"].items()
                     if key.startswith("Demo Vault/")}

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    # Calls: each outcome is ("ok", text) or ("error", {"name","message"}).
    def call(self, name, parameters, polled):
        text = json.dumps({"invocation": {"clientId": self.client,
                                          "parameters": {"name": name, "parameters": parameters}}})
        try:
            if polled:
                return "ok", asyncio.run(self.lib.invoke(text))
            return "ok", self.lib.invoke_sync(text)
        except tev_sdk.SdkError as error:
            return "error", json.loads(error.msg)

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

    # VaultsGrantGroupPermissions.
    def test_grant_of_no_groups(self):
        self.clear()
        self.assertEqual(self.both("VaultsGrantGroupPermissions", {"vault_id": self.vault,
                                                                   "group_permissions_list": []}), [("ok", "")] * 2)
        self.assertEqual(self.routes(), ["GetGroupPubKeys", "GetVault", "GrantVaultAccess"] * 2)
        self.assertTrue(all(c["target"] == "/api/v1/group/pubkeys?uuids=" for c in self.calls("GetGroupPubKeys")))
        self.assertEqual([json.loads(c["body"]) for c in self.calls("GrantVaultAccess")], [{"vaultaccess": []}] * 2)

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
