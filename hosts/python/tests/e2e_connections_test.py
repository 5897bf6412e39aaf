"""A host that pauses: tev-test-server closes every kept-alive connection
after two idle seconds (TEV_TEST_SERVER --idle-timeout 2), and the operations
after the pause still work. Reads share kept connections, the batch item
fetch (a POST) among them; the request log's "remotePort" tells the
connections apart. A read whose kept connection died before its reply is sent
once more on a new connection, signed anew; the request log holds each
request id once per session."""

import asyncio
import json
import time
import unittest

from tests.e2e_server import E2eServer

IDLE_SECONDS = 2
TRANSFER_ERROR = "error sending request for url (<redacted URL>)"


def signed(entry):
    """(session id, request id) of a signed request, or None."""
    headers = {name.lower(): value for name, value in entry["headers"]}
    mac = headers.get("x-norvane-mac")
    if mac is None:
        return None
    return headers["x-norvane-session-id"], int(mac.split("|")[1])


class PausingHost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = E2eServer("demo", "bulk", integration="Connections",
                               options=("--idle-timeout", str(IDLE_SECONDS)))
        cls.demo = cls.server.start["vaults"]["Demo Vault"]
        cls.scratch = cls.server.start["vaults"]["Scratch"]

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def ok(self, name, parameters, polled=False):
        outcome, text = self.server.call(name, parameters, polled)
        self.assertEqual(outcome, "ok", (name, text))
        return json.loads(text)

    def pause(self):
        """Long enough for the server to close every kept connection."""
        time.sleep(IDLE_SECONDS + 1.5)

    def assert_each_request_id_once(self):
        ids = [pair for pair in map(signed, self.server.requests()) if pair is not None]
        self.assertTrue(ids)
        self.assertEqual(len(ids), len(set(ids)), sorted(ids))

    def test_operations_after_the_server_closed_every_kept_connection(self):
        self.ok("VaultsList", {})
        self.pause()
        self.server.clear_requests()
        vaults = self.ok("VaultsList", {})
        self.assertIn(self.demo, [v["id"] for v in vaults])
        self.assertTrue(self.ok("ItemsList", {"vault_id": self.demo, "filters": []}))

        async def four_lists():
            return await asyncio.gather(*(self.server.lib.invoke(json.dumps({"invocation": {
                "clientId": self.server.client,
                "parameters": {"name": "ItemsList", "parameters": {"vault_id": self.demo, "filters": []}}}}))
                for _ in range(4)))
        # Four connections kept, then four lists at once after a pause.
        asyncio.run(four_lists())
        self.pause()
        lists = asyncio.run(four_lists())
        self.assertEqual(len({text for text in lists}), 1)

        self.pause()
        created = self.ok("ItemsCreate", {"params": {
            "category": "SecureNote", "vaultId": self.scratch, "title": "After a pause", "fields": [],
            "sections": [], "notes": "made after the server closed its connections", "tags": [], "websites": []}})
        self.assertEqual(created["title"], "After a pause")
        self.assert_each_request_id_once()

    def resolve_five_hundred(self):
        """SecretsResolveAll of 500 references by vault and item title: five
        vaults of 100 items, ten batch fetches of 50 ids."""
        references = [f"tev://Bulk {v}/Item {i:03d}/password" for v in range(5) for i in range(100)]
        responses = self.ok("SecretsResolveAll", {"secret_references": references})["individualResponses"]
        self.assertEqual(len(responses), 500)
        for v in range(5):
            for i in range(100):
                response = responses[f"tev://Bulk {v}/Item {i:03d}/password"]
                self.assertIsNone(response["error"])
                self.assertEqual(response["content"]["secret"], f"pw-{v}-{i:03d}")

    def assert_few_connections_each_request_once(self):
        requests = self.server.requests()
        self.assertEqual(len([r for r in requests if r["path"].endswith("/items/batch")]), 10)
        self.assertEqual(len([r for r in requests if r["path"].endswith("/items/overviews")]), 5)
        self.assertLessEqual(len({r["remotePort"] for r in requests}), 2, [r["path"] for r in requests])
        self.assert_each_request_id_once()

    def test_five_hundred_references_keep_their_connections_across_a_pause(self):
        self.ok("VaultsList", {})
        self.server.clear_requests()
        self.resolve_five_hundred()
        self.assert_few_connections_each_request_once()
        self.pause()  # the server closes the kept connections
        self.server.clear_requests()
        self.resolve_five_hundred()
        self.assert_few_connections_each_request_once()

    def overview_sends(self):
        return [entry for entry in self.server.requests() if entry["path"].endswith("/items/overviews")]

    def test_read_whose_kept_connection_dies_is_sent_once_more_signed_anew(self):
        self.ok("ItemsList", {"vault_id": self.demo, "filters": []})
        self.server.post_test_route("/test/store/fault", {"route": "GetItemOverviews", "reset": "before"})
        self.server.clear_requests()
        self.assertTrue(self.ok("ItemsList", {"vault_id": self.demo, "filters": []}))
        sends = self.overview_sends()
        self.assertEqual(len(sends), 2)
        first, second = signed(sends[0]), signed(sends[1])
        self.assertEqual(first[0], second[0])  # one session, the next request id
        self.assertEqual(second[1], first[1] + 1)
        self.assert_each_request_id_once()

    def test_read_whose_resend_also_fails_ends_with_the_transfer_error(self):
        self.ok("ItemsList", {"vault_id": self.demo, "filters": []})  # a kept connection, the vault's key at hand
        self.server.post_test_route("/test/store/fault", {"route": "GetItemOverviews", "reset": "before", "calls": 2})
        self.server.clear_requests()
        outcome, error = self.server.call("ItemsList", {"vault_id": self.demo, "filters": []})
        self.assertEqual(outcome, "error")
        self.assertTrue(error["message"].endswith(TRANSFER_ERROR), error)
        sends = self.overview_sends()
        self.assertEqual(len(sends), 2, [entry["path"] for entry in self.server.requests()])
        self.assertNotEqual(signed(sends[0]), signed(sends[1]))
        self.assert_each_request_id_once()
        self.assertTrue(self.ok("ItemsList", {"vault_id": self.demo, "filters": []}))


if __name__ == "__main__":
    unittest.main()
