"""An Environment through the item operations, against tev-test-server's demo
account (TEV_TEST_SERVER): every item, file, share and secret operation on
"Demo Env" is refused the same way on a fresh client and on one whose
VaultsList saw the Environment with its key, with no upload, share request or
save in the server's request log; EnvironmentsGetVariables reads it as
before. Also ItemsDeleteAll with no ids, which asks the server about the
vault as ItemsGetAll does."""

import asyncio
import json
import unittest

from tests.e2e_server import E2eServer

NOT_A_VAULT = {"name": "ItemApi", "message": "bad input passed by the user: ID does not correspond to a vault"}
RESOLVING = "error resolving secret reference: "
PASSWORD = 'p"a\\ss'  # DB_PASSWORD of "Demo Env"


class EnvironmentsAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = E2eServer("demo", integration="Environments")
        cls.start, cls.lib = cls.server.start, cls.server.lib
        cls.env = cls.start["vaults"]["Demo Env"]
        cls.env_item = cls.start["items"]["Demo Env/Variables"]
        cls.demo = cls.start["vaults"]["Demo Vault"]
        cls.scratch = cls.start["vaults"]["Scratch"]
        cls.demo_items = cls.server.items_of("Demo Vault")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    # Calls: each outcome is ("ok", text) or ("error", {"name","message"}).
    def call(self, client, name, parameters, polled=False):
        return self.server.call(name, parameters, polled, client)

    def ok(self, client, name, parameters):
        kind, text = self.call(client, name, parameters)
        self.assertEqual(kind, "ok", text)
        return text

    def new_client(self):
        client = asyncio.run(self.lib.init_client(self.server.config))
        self.addCleanup(self.lib.release_client, str(client))
        return client

    def api_requests(self):
        return [(r["method"], r["path"]) for r in self.server.requests() if r["path"].startswith("/api/")]

    # Host records of the Environment's item, made from demo items of the
    # same kind with the Environment's ids: the host's guess at a record it
    # could never read.
    def env_record(self, client, demo_title):
        record = json.loads(self.ok(client, "ItemsGet", {"vault_id": self.demo,
                                                         "item_id": self.demo_items[demo_title]}))
        record["id"], record["vaultId"] = self.env_item, self.env
        return record

    def operations(self, client):
        note = self.env_record(client, "Notes")
        document = self.env_record(client, "Readme")
        policy = json.loads(self.ok(client, "ItemsSharesGetAccountPolicy",
                                    {"vault_id": self.demo, "item_id": self.demo_items["Login"]}))
        create = {"category": "SecureNote", "vaultId": self.env, "title": "New"}
        with_file = dict(create, sections=[{"id": "s", "title": "S"}],
                         files=[{"name": "f.txt", "content": [1, 2], "sectionId": "s", "fieldId": "f"}])
        with_document = dict(create, category="Document", document={"name": "d.txt", "content": [3]})
        by_ids = f"tev://{self.env}/{self.env_item}/password"
        return [
            ("ItemsGet", {"vault_id": self.env, "item_id": self.env_item}),
            ("ItemsGetAll", {"vault_id": self.env, "item_ids": [self.env_item]}),
            ("ItemsList", {"vault_id": self.env, "filters": []}),
            ("ItemsCreate", {"params": create}),
            ("ItemsCreate", {"params": with_file}),
            ("ItemsCreate", {"params": with_document}),
            ("ItemsCreateAll", {"vault_id": self.env, "params": [create]}),
            ("ItemsCreateAll", {"vault_id": self.env, "params": [create, with_file, with_document]}),
            ("ItemsPut", {"item": note}),
            ("ItemsDelete", {"vault_id": self.env, "item_id": self.env_item}),
            ("ItemsDeleteAll", {"vault_id": self.env, "item_ids": [self.env_item]}),
            ("ItemsDeleteAll", {"vault_id": self.env, "item_ids": []}),
            ("ItemsArchive", {"vault_id": self.env, "item_id": self.env_item}),
            ("ItemsFilesAttach", {"item": note, "file_params": {"name": "f.txt", "content": [1, 2, 3],
                                                                "sectionId": "a", "fieldId": "new"}}),
            ("ItemsFilesRead", {"vault_id": self.env, "item_id": self.env_item,
                                "attr": {"name": "f.txt", "id": "demofile000000000000000001", "size": 6}}),
            ("ItemsFilesDelete", {"item": note, "section_id": "a", "field_id": "password"}),
            ("ItemsFilesReplaceDocument", {"item": document, "doc_params": {"name": "d.txt", "content": [4]}}),
            ("ItemsSharesGetAccountPolicy", {"vault_id": self.env, "item_id": self.env_item}),
            ("ItemsSharesCreate", {"item": note, "policy": policy, "params": {"oneTimeOnly": False}}),
            ("SecretsResolve", {"secret_reference": by_ids}),
            ("SecretsResolveAll", {"secret_references": [by_ids]}),
        ]

    def outcomes(self, client):
        """Every operation's outcome, each through invoke_sync and the
        polled invoke, and the requests they sent."""
        operations = self.operations(client)
        self.server.clear_requests()
        outcomes = [(name, self.call(client, name, parameters, polled))
                    for name, parameters in operations for polled in (False, True)]
        return outcomes, self.api_requests()

    def test_every_item_operation_refuses_the_environment_whatever_came_before(self):
        fresh = self.new_client()
        on_fresh, sent_fresh = self.outcomes(fresh)
        listed = self.new_client()
        vaults = json.loads(self.ok(listed, "VaultsList", {}))
        self.assertIn(self.env, [v["id"] for v in vaults])
        on_listed, sent_listed = self.outcomes(listed)

        self.assertEqual(on_listed, on_fresh)
        # A reference whose vault is not one by id is looked up by title
        # (none matches); the batch's fetch by id fails it as a whole.
        refusals = {
            "SecretsResolve": {"name": "ResolvingSecretReference",
                               "message": RESOLVING + "no vault matched the secret reference query"},
            "SecretsResolveAll": {"name": "ResolvingSecretReference",
                                  "message": RESOLVING + "unable to retrieve multiple items: " + NOT_A_VAULT["message"]},
        }
        for name, outcome in on_fresh:
            self.assertEqual(outcome, ("error", refusals.get(name, NOT_A_VAULT)), name)

        for sent in (sent_fresh, sent_listed):
            self.assertEqual([r for r in sent if r == ("POST", "/api/v3/file")], [], "no upload")
            self.assertEqual([r for r in sent if r[1].startswith("/api/v4/itemshare")], [], "no share request")
            self.assertEqual([r for r in sent if r[0] in ("PATCH", "PUT", "DELETE")], [], "no change")

    def test_the_variables_are_read_as_before(self):
        want = json.dumps({"variables": [
            {"name": "DB_HOST", "value": "db.example.test", "masked": False},
            {"name": "DB_PASSWORD", "value": PASSWORD, "masked": True},
            {"name": "OTP", "value": "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "masked": False},
            {"name": "REGION", "value": "eu-1", "masked": False}]}, separators=(",", ":"))
        client = self.new_client()
        for before in ((), ("VaultsList", {}), ("ItemsGet", {"vault_id": self.env, "item_id": self.env_item})):
            if before:
                self.call(client, *before)
            for polled in (False, True):
                self.assertEqual(self.call(client, "EnvironmentsGetVariables", {"environment_id": self.env}, polled),
                                 ("ok", want), before)

    def test_delete_all_with_no_ids_asks_about_the_vault(self):
        client = self.new_client()
        unknown = "unknownvault00000000000001"
        for vault in (unknown, self.env):
            for polled in (False, True):
                deleted = self.call(client, "ItemsDeleteAll", {"vault_id": vault, "item_ids": []}, polled)
                self.assertEqual(deleted[0], "error", deleted)
                self.assertEqual(deleted, self.call(client, "ItemsGetAll", {"vault_id": vault, "item_ids": []}, polled))
        self.assertEqual(self.call(client, "ItemsDeleteAll", {"vault_id": unknown, "item_ids": []}),
                         ("error", {"name": "ItemApi", "message": "item couldn't be found"}))

        self.ok(client, "ItemsList", {"vault_id": self.scratch, "filters": []})  # the vault's key at hand
        for polled in (False, True):
            self.server.clear_requests()
            self.assertEqual(self.call(client, "ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": []}, polled),
                             ("ok", '{"individualResponses":{}}'))
            self.assertEqual(self.api_requests(), [("POST", f"/api/v3/vault/{self.scratch}/items/batch")])


if __name__ == "__main__":
    unittest.main()
