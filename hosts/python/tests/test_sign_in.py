"""init_client against tev-test-server (TEV_TEST_SERVER): client ids, the
errors of creation, the sign-in's requests as the server logged them, and
cancelling a creation. Client ids count per process, so each scenario runs in
a fresh interpreter."""

import base64
import json
import os
import ssl
import subprocess
import sys
import unittest
import urllib.request

HOST_SCRIPT = r"""
import asyncio, base64, json, os, sys
import tev_sdk

lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
start = json.loads(sys.argv[1])
out = []

def config(token, **members):
    c = {"serviceAccountToken": token, "programmingLanguage": "Python", "sdkVersion": "0.1.0",
         "integrationName": "Host Tests", "integrationVersion": "1.0", "requestLibraryName": "ctypes",
         "requestLibraryVersion": "1", "os": "linux", "osVersion": "6.1", "architecture": "x86_64"}
    c.update(members)
    return json.dumps(c)

def init(text):
    try:
        return ["ok", asyncio.run(lib.init_client(text))]
    except tev_sdk.SdkError as error:
        return ["error", error.msg]

def token_for(address):
    body = start["serviceAccountToken"][4:]
    creds = json.loads(base64.b64decode(body + "=" * (-len(body) % 4)))
    creds["signInAddress"] = address
    return "tvs_" + base64.b64encode(json.dumps(creds).encode()).decode().rstrip("=")

good = config(start["serviceAccountToken"])
scenario = sys.argv[2]
if scenario == "ids":
    out.append(init(good))
    out.append(init(good))
    out.append(init(config(token_for("https://localhost:1"))))   # nothing listens there
    out.append(init(config(start["serviceAccountToken"], integrationName="")))
    out.append(init("{}"))
    out.append(init(config("tvs_@@@@")))
    out.append(init(config("xyz_" + start["serviceAccountToken"][4:])))
    out.append(init(good))
elif scenario == "cancel":
    # The first poll takes the id and sends the lookup; the creation is then cancelled.
    handle = lib.start_init_client(good)
    lib.poll(handle, lambda code: None)
    lib.cancel(handle)
    lib.free(handle)
    handle = lib.start_init_client(good)
    lib.poll(handle, lambda code: None)
    try:
        lib.invoke_sync(json.dumps({"invocation": {"clientId": 1, "parameters": {"name": "VaultsDelete",
                                                   "parameters": {"vault_id": "v"}}}}))
        out.append("stored")
    except tev_sdk.SdkError as error:
        out.append(json.loads(error.msg)["message"])
    lib.free(handle)
    out.append(init(good))
print(json.dumps(out))
"""


class SignInTest(unittest.TestCase):
    def setUp(self):
        self.server = subprocess.Popen([os.environ["TEV_TEST_SERVER"]], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
        self.start = json.loads(self.server.stdout.readline())

    def tearDown(self):
        self.server.stdin.close()
        self.server.wait(timeout=30)
        self.server.stdout.close()

    def host(self, scenario):
        env = dict(os.environ, SSL_CERT_FILE=self.start["caFile"])
        done = subprocess.run([sys.executable, "-c", HOST_SCRIPT, json.dumps(self.start), scenario], env=env,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def requests(self):
        context = ssl.create_default_context(cafile=self.start["caFile"])
        with urllib.request.urlopen(self.start["origin"] + "/test/requests", context=context) as reply:
            return json.loads(reply.read())

    def test_ids_count_creations_that_pass_validation(self):
        results = self.host("ids")
        self.assertEqual(results[0], ["ok", 0])
        self.assertEqual(results[1], ["ok", 1])
        closed, unnamed, shape, bad_base64, wrong_prefix, last = results[2:]
        self.assertEqual(closed[0], "error")
        self.assertEqual(json.loads(closed[1])["name"], "Auth")
        self.assertEqual(json.loads(unnamed[1])["name"], "InvalidConfiguration")
        self.assertEqual(shape, ["error", "data did not match any variant of untagged enum ClientConfig"])
        self.assertEqual(json.loads(bad_base64[1]), {
            "name": "ServiceAccountTokenParsing",
            "message": "invalid service account token, please make sure you provide a valid service account token "
                       "as parameter:  service account token base64 decoding failed, please create another token"})
        self.assertEqual(json.loads(wrong_prefix[1])["name"], "InvalidConfiguration")
        # The closed port and the bad Base64 used up ids 2 and 3.
        self.assertEqual(last, ["ok", 4])

    def test_the_server_sees_the_lookup_and_the_client_headers(self):
        self.assertEqual(self.host("ids")[0], ["ok", 0])
        log = self.requests()
        lookup = next(r for r in log if r["target"] == "/api/v3/auth/start?")
        body = json.loads(lookup["body"])
        self.assertEqual(list(body), ["email", "skFormat", "skid", "deviceUuid"])
        token = self.start["serviceAccountToken"][4:]
        creds = json.loads(base64.b64decode(token + "=" * (-len(token) % 4)))
        device = creds["deviceUuid"]
        expected = {
            "TEV-User-Agent": f"1|SDK|999999999|{device}|||ctypes|1|linux|6.1|x86_64",
            "User-Agent": "Tevora Python SDK/0.1.0 Host Tests/1.0",
            "X-Norvane-Client": "Tevora SDK/0.1.0",
            "TEV-Data-Consistency": "eventual",
        }
        signed_in = [r for r in log if r["target"].startswith("/api/v")][:4]
        self.assertEqual([r["target"] for r in signed_in],
                         ["/api/v3/auth/start?", "/api/v2/auth?", "/api/v2/auth/confirm-key?", "/api/v2/auth/complete?"])
        for request in signed_in:
            headers = dict((name.lower(), value) for name, value in request["headers"])
            for name, value in expected.items():
                self.assertEqual(headers.get(name.lower()), value, (request["target"], name))
            # The server refuses a request whose throttling token does not verify.
            self.assertIn("tev-throttling-token", headers)

    def test_a_cancelled_creation_stores_nothing_and_an_unfinished_one_is_unknown(self):
        cancelled_then, finished = self.host("cancel")
        self.assertTrue(cancelled_then.endswith("invalid client id"), cancelled_then)
        self.assertEqual(finished, ["ok", 2])


if __name__ == "__main__":
    unittest.main()
