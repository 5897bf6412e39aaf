"""The test server's protocol, driven by the independent client."""
import base64
import http.client
import json
import os
import socket
import subprocess
import threading
import time
import unittest

from signin_client import Client, ServerProcess, b64url, decode_token, N


def flip_last_tag_byte(mac):
    head, _, tag = mac.rpartition("|")
    raw = bytearray(base64.urlsafe_b64decode(tag + "=="))
    raw[-1] ^= 1
    return head + "|" + b64url(bytes(raw))


def connection_end_seen(conn):
    """How the server ends the connection of a request sent on `conn`, as its
    TCP socket shows (Python's TLS reads report a reset as an EOF): "reset",
    "eof" (the TCP close, no byte before it), or "close_notify" (bytes that the
    TLS read takes for a clean end). `conn` has read a reply before, so that
    no bytes of its handshake (TLS 1.3 session tickets) wait unread."""
    with socket.socket(fileno=os.dup(conn.sock.fileno())) as tcp:
        tcp.settimeout(10)
        try:
            peeked = tcp.recv(4096, socket.MSG_PEEK)
        except ConnectionResetError:
            return "reset"
    if not peeked:
        return "eof"
    conn.sock.suppress_ragged_eofs = False  # an EOF without close_notify raises
    try:
        conn.getresponse()
    except http.client.RemoteDisconnected:
        return "close_notify"
    return "reply"


class SignInTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def client(self):
        return Client(self.server, self.server.start["serviceAccountToken"])

    def test_full_sign_in_then_signed_echo(self):
        c = self.client()
        started = time.monotonic()
        r = c.sign_in()
        self.assertEqual(r.status, 200, r.body)
        self.assertEqual(json.loads(r.plaintext), {"userUuid": self.server.start["userUuid"]})
        # Generous: a loaded CI machine runs many suites at once; a sign-in
        # that stalls on a lock or a timeout still fails it.
        self.assertLess(time.monotonic() - started, 5.0)
        echo = c.signed("POST", "/api/v1/echo?x=1&y=%2F", b'{"hello":"world"}')
        self.assertEqual(echo.status, 200, echo.body)
        self.assertEqual(echo.plaintext, b'{"hello":"world"}')
        get = c.signed("GET", "/api/v1/echo")
        self.assertEqual((get.status, get.plaintext), (200, b""))

    def test_refusals_answer_401(self):
        c = self.client()
        self.assertEqual(c.sign_in().status, 200)
        cases = {
            "flipped MAC byte": dict(mac_transform=flip_last_tag_byte),
            "wrong kid": dict(kid=c.session.id[:-1] + ("A" if c.session.id[-1] != "A" else "B")),
        }
        for name, kwargs in cases.items():
            with self.subTest(name):
                r = c.signed("POST", "/api/v1/echo", b"{}", **kwargs)
                self.assertEqual(r.status, 401, r.body)
        used = c.session.next_id()
        self.assertEqual(c.signed("POST", "/api/v1/echo", b"{}", request_id=used).status, 200)
        self.assertEqual(c.signed("POST", "/api/v1/echo", b"{}", request_id=used).status, 401)
        # The session still serves requests with fresh ids.
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 200)

    def test_wrong_client_proof_answers_401(self):
        r = self.client().sign_in(corrupt_m1=True)
        self.assertEqual(r.status, 401)
        self.assertIn("M1", json.loads(r.body)["reason"])

    def test_signed_route_before_completion_answers_401(self):
        c = self.client()
        self.assertEqual(c.sign_in(complete=False).status, 200)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 401)
        self.assertEqual(c.complete().status, 200)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 200)

    def test_forged_throttle_token_answers_401(self):
        c = self.client()
        good = c.throttle_token
        c.throttle_token = lambda: good()[:-2] + ("AA" if not good().endswith("AA") else "BB")
        self.assertEqual(c.lookup().status, 401)
        c.throttle_token = good
        self.assertEqual(c.lookup().status, 200)

    def test_request_log(self):
        c = self.client()
        conn = self.server.connection()
        conn.request("POST", "/test/requests/clear")
        conn.getresponse().read()
        self.assertEqual(c.sign_in().status, 200)
        conn.request("GET", "/test/requests")
        log = json.loads(conn.getresponse().read())
        self.assertEqual([e["target"] for e in log],
                         ["/api/v3/auth/start", "/api/v2/auth", "/api/v2/auth/confirm-key", "/api/v2/auth/complete"])
        self.assertEqual(json.loads(log[0]["body"])["email"], c.creds["email"])
        self.assertIn(["X-Norvane-Session-Id", c.session.id], log[3]["headers"])
        # The client signed in on one connection, from this port.
        self.assertEqual({e["remotePort"] for e in log}, {c.conn.sock.getsockname()[1]})
        with open(self.server.start["requestLog"]) as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual(lines[-4:], log)
        self.assertFalse(any(e["target"].startswith("/test/") for e in lines))


class AccountsFixtureTest(unittest.TestCase):
    """The program started with the account store: its routes answer over the signed-in session."""

    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess("--fixture", "accounts")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_vault_and_keysets_read_over_the_session(self):
        c = Client(self.server, self.server.start["serviceAccountToken"])
        self.assertEqual(c.sign_in().status, 200)
        self.assertEqual(c.send("GET", "/api/v2/account/keysets").status, 401)

        keysets = c.signed("GET", "/api/v2/account/keysets")
        self.assertEqual(keysets.status, 200, keysets.body)
        first, second = json.loads(keysets.plaintext)["keysets"]
        self.assertEqual(first["encryptedBy"], "mp")
        self.assertEqual(first["encSymKey"]["kid"], "mp")
        self.assertEqual(second["encryptedBy"], first["uuid"])

        vaults = c.signed("GET", "/api/v1/vaults?attrs=combined-access")
        self.assertEqual(vaults.status, 200, vaults.body)
        [vault] = json.loads(vaults.plaintext)
        self.assertEqual(vault["uuid"], "shared-vault")
        access = vault["combinedAccess"]
        self.assertEqual((access["encryptedBy"], access["encVaultKey"]["kid"]), (second["uuid"], second["uuid"]))
        self.assertEqual(access["accessorUuid"], self.server.start["userUuid"])

    def test_store_faults_end_the_connection_without_a_reply(self):
        c = Client(self.server, self.server.start["serviceAccountToken"])
        self.assertEqual(c.sign_in().status, 200)

        def fault(body):
            conn = self.server.connection()
            conn.request("POST", "/test/store/fault", body=json.dumps(body))
            return conn.getresponse().status

        cases = [("reset", "before", "reset"), ("close", "after", "eof"), ("closeNotify", "before", "close_notify")]
        for key, when, expected in cases:
            with self.subTest(key):
                self.assertEqual(fault({"route": "ListVaults", key: when}), 200)
                c.signed("GET", "/api/v1/vaults", read_reply=False)
                seen = connection_end_seen(c.conn)
                c.conn.close()
                self.assertEqual(seen, expected)
                self.assertEqual(c.signed("GET", "/api/v1/vaults").status, 200)
        self.assertEqual(fault({"route": "ListVaults", "close": "later"}), 400)

    def test_without_the_fixture_the_routes_are_absent(self):
        plain = ServerProcess()
        try:
            c = Client(plain, plain.start["serviceAccountToken"])
            self.assertEqual(c.sign_in().status, 200)
            self.assertEqual(c.signed("GET", "/api/v1/vaults").status, 404)
        finally:
            plain.stop()

    def test_unknown_fixture_is_refused(self):
        r = subprocess.run([os.environ["TEV_TEST_SERVER"], "--fixture", "nothing"], stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=10)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"unknown fixture nothing", r.stderr)


class ProgramControlTest(unittest.TestCase):
    """The /test/ routes through which hosts script the program."""

    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def control(self, method, target, body=None):
        conn = self.server.connection()
        conn.request(method, target, body=json.dumps(body) if body is not None else None)
        res = conn.getresponse()
        return res.status, json.loads(res.read())

    def test_script_counters_and_expiry(self):
        c = Client(self.server, self.server.start["serviceAccountToken"])
        before = self.control("GET", "/test/counters")[1]
        self.assertEqual(self.control("POST", "/test/script", {"serverHash": "wrong"})[0], 200)
        with self.assertRaisesRegex(AssertionError, "M2"):
            c.sign_in()
        self.assertEqual(self.control("POST", "/test/script", {"completion": "other-user"})[0], 200)
        c = Client(self.server, self.server.start["serviceAccountToken"])
        r = c.sign_in()
        self.assertNotEqual(json.loads(r.plaintext)["userUuid"], self.server.start["userUuid"])
        self.assertEqual(self.control("POST", "/test/script", {})[0], 200)
        self.assertEqual(json.loads(c.sign_in().plaintext)["userUuid"], self.server.start["userUuid"])
        after = self.control("GET", "/test/counters")[1]
        self.assertEqual(after["lookups"] - before["lookups"], 3)
        self.assertEqual(after["completedSignIns"] - before["completedSignIns"], 2)

        self.assertEqual(self.control("POST", "/test/sessions/expire", {"mode": "once"})[0], 200)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 401)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 200)
        self.assertEqual(self.control("POST", "/test/sessions/expire", {"mode": "until-sign-in"})[0], 200)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 401)
        self.assertEqual(c.signed("GET", "/api/v1/echo").status, 401)

    def test_unknown_controls_are_refused(self):
        self.assertEqual(self.control("POST", "/test/script", {"lookup": "nonsense"})[0], 400)
        self.assertEqual(self.control("POST", "/test/script", {"other": "normal"})[0], 400)
        self.assertEqual(self.control("POST", "/test/sessions/expire", {"mode": "later"})[0], 400)


class ProgramOptionsTest(unittest.TestCase):
    def test_token_without_throttle_secret_and_device_statuses(self):
        server = ServerProcess("--no-throttle-secret", "--device-status", "device-not-registered,ok")
        try:
            creds = decode_token(server.start["serviceAccountToken"])
            self.assertIsNone(creds["throttleSecret"])
            self.assertEqual(creds["signInAddress"], server.start["origin"])
            self.assertTrue(0 < int(creds["srpX"], 16) < N)
            c = Client(server, server.start["serviceAccountToken"])
            self.assertEqual(c.lookup().json()["status"], "device-not-registered")
            self.assertEqual(c.lookup().json()["status"], "ok")
            self.assertEqual(c.lookup().json()["status"], "ok")
        finally:
            server.stop()

    def test_token_decodes_with_openssl_after_repadding(self):
        server = ServerProcess()
        try:
            token = server.start["serviceAccountToken"]
            body = token[4:]
            out = subprocess.run(["openssl", "base64", "-d", "-A"], input=(body + "=" * (-len(body) % 4)).encode(),
                                 capture_output=True, check=True).stdout
            creds = json.loads(out)
            self.assertEqual(list(creds), ["signInAddress", "email", "secretKey", "srpX", "muk", "userAuth",
                                           "deviceUuid", "throttleSecret"])
            self.assertEqual(creds["muk"]["kid"], "mp")
            self.assertEqual(creds["userAuth"]["iterations"], 100000)
            self.assertEqual(creds["email"], creds["email"].lower())
        finally:
            server.stop()

    def test_sigterm_stops_the_program(self):
        server = ServerProcess()
        server.proc.terminate()
        self.assertEqual(server.proc.wait(timeout=10), 0)
        server.stop()


if __name__ == "__main__":
    unittest.main()
