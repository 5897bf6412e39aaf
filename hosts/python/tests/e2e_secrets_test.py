"""SecretsResolve and SecretsResolveAll against tev-test-server's demo and
bulk accounts (TEV_TEST_SERVER), each through invoke_sync and through the
polled invoke, with the server's request log for the request counts."""

import asyncio
import base64
import hashlib
import hmac
import json
import struct
import threading
import time
import unittest

import tev_sdk

from tests.e2e_server import E2eServer

OTP_SECRET = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"


def totp(secret, at):
    key = base64.b32decode(secret)
    digest = hmac.new(key, struct.pack(">Q", int(at) // 30), hashlib.sha1).digest()
    offset = digest[-1] & 0x0F
    number = struct.unpack(">I", digest[offset:offset + 4])[0] & 0x7FFFFFFF
    return "%06d" % (number % 1000000)


class SecretsAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = E2eServer("demo", "bulk", integration="Secrets")
        cls.start, cls.lib, cls.client, cls.config = (cls.server.start, cls.server.lib, cls.server.client,
                                                      cls.server.config)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    # Calls, both ways: the outcome ("ok", text) or ("error", {"name","message"}).
    def invocation(self, name, parameters):
        return json.dumps({"invocation": {"clientId": self.client,
                                          "parameters": {"name": name, "parameters": parameters}}})

    def both(self, name, parameters):
        text = self.invocation(name, parameters)
        outcomes = []
        for call in (self.lib.invoke_sync, lambda t: asyncio.run(self.lib.invoke(t))):
            try:
                outcomes.append(("ok", call(text)))
            except tev_sdk.SdkError as error:
                outcomes.append(("error", json.loads(error.msg)))
        return outcomes

    def resolve(self, reference):
        sync, polled = self.both("SecretsResolve", {"secret_reference": reference})
        self.assertEqual(sync[0], polled[0], reference)
        if sync[0] == "ok" and not reference.endswith("?attribute=totp"):
            self.assertEqual(sync, polled, reference)
        return sync, polled

    def resolve_all(self, references):
        outcomes = self.both("SecretsResolveAll", {"secret_references": references})
        parsed = []
        for kind, text in outcomes:
            self.assertEqual(kind, "ok", text)
            parsed.append(json.loads(text))
        self.assertEqual(parsed[0], parsed[1])
        return outcomes[0][1], parsed[0]

    def requests(self):
        return self.server.requests()

    def clear_requests(self):
        self.server.clear_requests()

    def count(self, method, path_suffix):
        return sum(1 for r in self.requests() if r["method"] == method and r["path"].endswith(path_suffix))

    def error_of(self, reference):
        sync, polled = self.resolve(reference)
        self.assertEqual(sync, polled)
        self.assertEqual(sync[0], "error", reference)
        return sync[1]

    # SecretsResolve.
    def test_the_password_exactly(self):
        for outcome in self.resolve("tev://Demo Vault/Login/password"):
            self.assertEqual(outcome, ("ok", r'"p\"a\\ss\nword"'))
            self.assertEqual(json.loads(outcome[1]), 'p"a\\ss\nword')

    def test_vault_by_title_in_any_case_or_by_id(self):
        vault_id = self.start["vaults"]["Demo Vault"]
        item_id = self.start["items"]["Demo Vault/Login"]
        for reference in ("tev://demo vault/Login/username", f"tev://{vault_id}/Login/username",
                          f"tev://{vault_id}/{item_id}/username", "tev://Demo Vault/Login/Server/host"):
            want = '"db.example.test"' if reference.endswith("host") else '"demo-user"'
            self.assertEqual(self.resolve(reference)[0], ("ok", want), reference)

    def test_failures(self):
        twin = self.error_of("tev://Twin/Login/password")
        self.assertEqual(twin, {"name": "ResolvingSecretReference",
                                "message": "error resolving secret reference: more than one vault matched the "
                                           "secret reference query"})
        no_prefix = self.error_of("Demo Vault/Login/password")
        self.assertEqual(no_prefix["message"], "error resolving secret reference: the secret reference could not be "
                                               "parsed: secret reference is not prefixed with \"tev://\"")
        archived = self.error_of("tev://Demo Vault/Old Login/password")
        self.assertEqual(archived["message"],
                         "error resolving secret reference: no item matched the secret reference query")

    def test_one_time_code_now(self):
        before = time.time()
        sync, polled = self.resolve("tev://Demo Vault/Login/otp?attribute=totp")
        after = time.time()
        for outcome in (sync, polled):
            self.assertEqual(outcome[0], "ok")
            self.assertIn(json.loads(outcome[1]), {totp(OTP_SECRET, before), totp(OTP_SECRET, after)})

    def test_document_content(self):
        for outcome in self.resolve("tev://Demo Vault/Readme/readme.txt"):
            self.assertEqual(outcome, ("ok", r'"hello\n"'))

    # SecretsResolveAll.
    def test_batches(self):
        text, _ = self.resolve_all([])
        self.assertEqual(text, '{"individualResponses":{}}')

        good = "tev://Demo Vault/Login/username"
        bad = "tev://Demo Vault/Login"
        _, twice = self.resolve_all([good, good])
        self.assertEqual(list(twice["individualResponses"]), [good])

        _, mixed = self.resolve_all([good, bad])
        responses = mixed["individualResponses"]
        self.assertEqual(responses[good], {"content": {"secret": "demo-user",
                                                       "itemId": self.start["items"]["Demo Vault/Login"],
                                                       "vaultId": self.start["vaults"]["Demo Vault"]},
                                           "error": None})
        self.assertEqual(responses[bad]["content"], None)
        self.assertEqual(responses[bad]["error"]["type"], "parsing")
        self.assertTrue(responses[bad]["error"]["message"].startswith("secret reference has invalid format"))

    # Request counts.
    def test_ids_are_fetched_fifty_at_a_time(self):
        vault = self.start["vaults"]["Bulk 0"]
        references = [f"tev://{vault}/{self.start['items']['Bulk 0/Item %03d' % i]}/password" for i in range(120)]
        self.clear_requests()
        _, result = self.resolve_all(references)  # twice: sync and polled
        responses = result["individualResponses"]
        self.assertEqual(len(responses), 120)
        self.assertEqual(responses[references[42]]["content"]["secret"], "pw-0-042")
        self.assertEqual(self.count("GET", "/api/v1/vaults"), 2)
        self.assertEqual(self.count("POST", "/items/batch"), 6)
        self.assertEqual(self.count("GET", "/items/overviews"), 0)
        self.assertTrue(all(r["query"] == "attrs=combined-access" for r in self.requests()
                            if r["path"].endswith("/api/v1/vaults")))

    def test_two_fields_of_one_item_and_titles(self):
        self.clear_requests()
        self.resolve_all(["tev://Bulk 1/Item 001/username", "tev://Bulk 1/Item 001/password",
                          "tev://Bulk 1/Item 002/password", "tev://Bulk 2/Item 003/password"])
        # Per call: one listing of each named vault's overviews, one batch per vault.
        self.assertEqual(self.count("GET", "/items/overviews"), 4)
        self.assertEqual(self.count("POST", "/items/batch"), 4)

    def test_a_thousand_references_need_few_requests(self):
        for by_title in (False, True):
            references = []
            for v in range(10):
                vault = f"Bulk {v}"
                for i in range(100):
                    item = "Item %03d" % i
                    vault_piece = vault if by_title else self.start["vaults"][vault]
                    item_piece = item if by_title else self.start["items"][f"{vault}/{item}"]
                    references.append(f"tev://{vault_piece}/{item_piece}/password")
            self.clear_requests()
            _, result = self.resolve_all(references)  # twice: sync and polled
            responses = result["individualResponses"]
            self.assertEqual(len(responses), 1000)
            self.assertEqual(responses[references[999]]["content"]["secret"], "pw-9-099")
            self.assertLessEqual(self.count("GET", "/api/v1/vaults"), 2 * 1)
            self.assertLessEqual(self.count("POST", "/items/batch"), 2 * 20)
            self.assertLessEqual(self.count("GET", "/items/overviews"), 2 * (10 if by_title else 0))

    # Threads.
    def test_sixteen_threads_on_one_client_while_it_is_released(self):
        client = asyncio.run(self.lib.init_client(self.config))
        text = json.dumps({"invocation": {"clientId": client, "parameters": {
            "name": "SecretsResolve", "parameters": {"secret_reference": "tev://Demo Vault/Login/password"}}}})
        released = threading.Event()
        results = [[] for _ in range(16)]

        def work(out):
            while True:
                try:
                    out.append(("ok", self.lib.invoke_sync(text)))
                except tev_sdk.SdkError as error:
                    out.append(("error", json.loads(error.msg)))
                    return
                if released.is_set() and len(out) > 50:
                    return

        threads = [threading.Thread(target=work, args=(out,)) for out in results]
        for thread in threads:
            thread.start()
        time.sleep(0.3)
        self.lib.release_client(str(client))
        released.set()
        for thread in threads:
            thread.join(timeout=60)
        for out in results:
            self.assertTrue(out)
            for kind, value in out[:-1]:
                self.assertEqual((kind, value), ("ok", r'"p\"a\\ss\nword"'))
            # Once the id is released, a call fails as the client store says.
            last_kind, last_value = out[-1]
            if last_kind == "error":
                self.assertEqual(last_value["name"], "Internal")
                self.assertIn("invalid client id", last_value["message"])
            else:
                self.assertEqual(last_value, r'"p\"a\\ss\nword"')


if __name__ == "__main__":
    unittest.main()
