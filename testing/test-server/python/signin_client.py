"""An independent client of the test server's protocol.

It is built only on Python's integers, hashlib, hmac and the AES-GCM of
python3-cryptography, so that what the server accepts is checked by code that
shares nothing with the server or the library. The shared protocol constants
are read from foundation/tev-base/settings.h.
"""
import base64
import hashlib
import hmac
import http.client
import json
import os
import re
import secrets
import ssl
import subprocess

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

SECRET_KEY_ALPHABET = "23456789ABCDEFGHJKLMNPQRSTVWXYZ"


def settings_constant(name):
    path = os.path.join(os.environ.get("TEV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "../../..")),
                        "foundation/tev-base/settings.h")
    with open(path) as f:
        m = re.search(name + r' = "([^"\\]*)";', f.read())
    return m.group(1)


def _pi_fixed(bits):
    """floor(pi * 2**bits), by Machin's formula with guard bits."""
    guard = 64
    one = 1 << (bits + guard)

    def arctan_inv(x):
        total, term, n, sign = 0, one // x, 1, 1
        x2 = x * x
        while term:
            total += sign * (term // n)
            term //= x2
            n += 2
            sign = -sign
        return total

    return (16 * arctan_inv(5) - 4 * arctan_inv(239)) >> guard


# The 4096-bit prime of RFC 3526 (the SRP group of RFC 5054), from its definition.
N = 2**4096 - 2**4032 - 1 + 2**64 * (_pi_fixed(3966) + 240904)
G = 5
N_BYTES = 512


def h(*parts):
    d = hashlib.sha256()
    for p in parts:
        d.update(p)
    return d.digest()


def pad(n):
    return n.to_bytes(N_BYTES, "big")


def trim(n):
    return n.to_bytes((n.bit_length() + 7) // 8, "big")


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def b64url_decode(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def compact(obj):
    return json.dumps(obj, separators=(",", ":"))


def decode_token(token):
    prefix = settings_constant("kServiceAccountTokenPrefix")
    assert token.startswith(prefix)
    body = token[len(prefix):]
    return json.loads(base64.b64decode(body + "=" * (-len(body) % 4), validate=True))


def split_secret_key(text):
    filtered = "".join(c for c in text.upper() if c in SECRET_KEY_ALPHABET)
    return filtered[:2], filtered[2:8]


class ServerProcess:
    """The tev-test-server program, started with its arguments."""

    def __init__(self, *args):
        self.proc = subprocess.Popen([os.environ["TEV_TEST_SERVER"], *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.start = json.loads(self.proc.stdout.readline())
        self.port = int(self.start["origin"].rsplit(":", 1)[1])
        self.context = ssl.create_default_context(cafile=self.start["caFile"])
        self.connections = []

    def connection(self):
        conn = http.client.HTTPSConnection("localhost", self.port, context=self.context, timeout=10)
        self.connections.append(conn)
        return conn

    def stop(self):
        for conn in self.connections:
            conn.close()
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self.stderr = self.proc.stderr.read().decode()
        self.proc.stdout.close()
        self.proc.stderr.close()


class Reply:
    def __init__(self, status, body):
        self.status, self.body = status, body

    def json(self):
        return json.loads(self.body)


class Session:
    """A signed-in session: id, key K, the MAC key and the request counter."""

    def __init__(self, session_id, key):
        self.id = session_id
        self.key = key
        self.mac_key = hmac.new(key, settings_constant("kRequestMacKeyLabel").encode(), hashlib.sha256).digest()
        self.counter = secrets.randbelow(16777215) + 1

    def next_id(self):
        rid = self.counter
        self.counter += 1
        return rid

    def mac(self, method, host, target, request_id):
        path, _, query = target.partition("?")
        host = host.split(":")[0].lower()
        message = f"{self.id}|{method}|{host}{path}?{query}|v1|{request_id}".encode()
        tag = hmac.new(self.mac_key, message, hashlib.sha256).digest()[:12]
        return f"v1|{request_id}|{b64url(tag)}"

    def seal(self, plaintext, kid=None):
        nonce = os.urandom(12)
        data = AESGCM(self.key).encrypt(nonce, plaintext, None)
        return compact({"cty": "vq+jwk+json", "kid": kid or self.id, "enc": "A256GCM", "iv": b64url(nonce),
                        "data": b64url(data)}).encode()

    def open(self, text):
        env = json.loads(text)
        assert env["cty"] == "vq+jwk+json" and env["kid"] == self.id and env["enc"] == "A256GCM"
        return AESGCM(self.key).decrypt(b64url_decode(env["iv"]), b64url_decode(env["data"]), None)


class Client:
    """Signs in with the credentials of a service-account token."""

    def __init__(self, server, token):
        self.server = server
        self.creds = decode_token(token)
        self.sk_format, self.skid = split_secret_key(self.creds["secretKey"])
        self.conn = server.connection()
        secret = self.creds.get("throttleSecret")
        self.throttle = (Ed25519PrivateKey.from_private_bytes(bytes.fromhex(secret["seed"])), secret["uuid"]) \
            if secret else None
        self.session = None
        # g^x depends only on the account; computed once, like any value the
        # credentials fix.
        self.x = int(self.creds["srpX"], 16)
        self.gx = pow(G, self.x, N)

    def throttle_token(self):
        import datetime
        key, kid = self.throttle
        now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        fmt = "%Y-%m-%dT%H:%M:%SZ"
        claims = compact({"iat": now.strftime(fmt), "exp": (now + datetime.timedelta(seconds=3600)).strftime(fmt)})
        footer = compact({"kid": kid}).encode()
        header = b"v4.public."
        pieces = [header, claims.encode(), footer, settings_constant("kThrottleTokenImplicitAssertion").encode()]
        pae = len(pieces).to_bytes(8, "little") + b"".join(len(p).to_bytes(8, "little") + p for p in pieces)
        signature = key.sign(pae)
        return (header + base64.urlsafe_b64encode(claims.encode() + signature).rstrip(b"=") + b"." +
                base64.urlsafe_b64encode(footer).rstrip(b"=")).decode()

    def send(self, method, target, body=b"", headers=None, read_reply=True):
        """The reply; with read_reply=False the request is only sent (None)."""
        headers = dict(headers or {})
        if self.throttle:
            headers["TEV-Throttling-Token"] = self.throttle_token()
        self.conn.request(method, target, body=body, headers=headers)
        if not read_reply:
            return None
        res = self.conn.getresponse()
        return Reply(res.status, res.read())

    def lookup(self, user_uuid=None):
        body = {"email": self.creds["email"], "skFormat": self.sk_format, "skid": self.skid,
                "deviceUuid": self.creds["deviceUuid"]}
        if user_uuid:
            body["userUuid"] = user_uuid
        return self.send("POST", "/api/v3/auth/start", compact(body).encode())

    def sign_in(self, corrupt_m1=False, complete=True):
        """Lookup, SRP, key confirmation and (unless told not to) completion;
        returns the last reply."""
        lookup = self.lookup()
        assert lookup.status == 200, lookup.body
        auth = lookup.json()
        sid = auth["sessionID"]
        assert auth["accountKeyUuid"] == self.skid
        salt = b64url_decode(auth["userAuth"]["salt"])
        email = self.creds["email"]
        x = self.x

        a = secrets.randbits(256) | 2
        big_a = pow(G, a, N)
        r = self.send("POST", "/api/v2/auth", compact({"userA": format(big_a, "x")}).encode(),
                      {"X-Norvane-Session-Id": sid})
        assert r.status == 200, r.body
        b_text = r.json()["userB"]
        assert len(b_text) % 2 == 0
        big_b = int(b_text, 16)
        assert big_b % N != 0
        u = int.from_bytes(h(pad(big_a), pad(big_b)), "big")
        k = int.from_bytes(h(trim(N), pad(G)), "big")
        s = pow((big_b - k * self.gx) % N, a + u * x, N)
        key = h(format(s, "x").encode())
        identity = b64url(h(h(self.skid.encode()), h(email.encode())))
        hn, hg = h(trim(N)), h(trim(G))
        m1 = h(bytes(p ^ q for p, q in zip(hn, hg)), h(identity.encode()), salt, trim(big_a), trim(big_b), key)
        if corrupt_m1:
            m1 = bytes([m1[0] ^ 1]) + m1[1:]
        r = self.send("POST", "/api/v2/auth/confirm-key", compact({"clientVerifyHash": b64url(m1)}).encode(),
                      {"X-Norvane-Session-Id": sid})
        if r.status != 200:
            return r
        m2 = b64url_decode(r.json()["serverVerifyHash"])
        assert hmac.compare_digest(m2, h(trim(big_a), m1, key)), "server proof M2 does not verify"
        self.session = Session(sid, key)
        if not complete:
            return r
        return self.complete()

    def complete(self):
        return self.signed("POST", "/api/v2/auth/complete", compact({"client": "Tevora SDK/0.1", "device": None}).encode())

    def signed(self, method, target, plaintext=b"", request_id=None, mac_transform=None, kid=None, read_reply=True):
        s = self.session
        rid = s.next_id() if request_id is None else request_id
        mac = s.mac(method, f"localhost:{self.server.port}", target, rid)
        if mac_transform:
            mac = mac_transform(mac)
        body = s.seal(plaintext, kid) if method in ("POST", "PUT", "PATCH") else b""
        r = self.send(method, target, body, {"X-Norvane-Session-Id": s.id, "X-Norvane-MAC": mac}, read_reply)
        if r is not None and r.status == 200:
            r.plaintext = s.open(r.body)
        return r
