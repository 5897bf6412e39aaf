#!/usr/bin/env python3
"""Writes transcript_4096.json: SRP-6a exchanges in the 4096-bit group (g = 5,
SHA-256) computed with Python integers and hashlib, the independent reference
for the C++ exchange. Each case fixes a, x, salt, the identity inputs and the
server's b; the file holds every value the client derives or sends."""
import base64
import hashlib
import json
import os

N = int(
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
    "15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4C7"
    "ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B200C"
    "BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A92108011A723C12A787E6D7"
    "88719A10BDBA5B2699C327186AF4E23C1A946834B6150BDA2583E9CA2AD44CE8DBBBC2DB04DE8EF92E8EFC141FBECAA6"
    "287C59474E6BC05D99B2964FA090C3A2233BA186515BE7ED1F612970CEE2D7AFB81BDD762170481CD0069127D5B05AA9"
    "93B4EA988D8FDDC186FFB7DC90A6C08F4DF435C934063199FFFFFFFFFFFFFFFF", 16)
G = 5
LEN = 512


def h(*parts):
    d = hashlib.sha256()
    for p in parts:
        d.update(p)
    return d.digest()


def pad(v):
    return v.to_bytes(LEN, "big")


def trimmed(v):
    return pad(v).lstrip(b"\0")


def server_hex(v):
    return format(v, "x")


def b64url(b):
    return base64.urlsafe_b64encode(b).rstrip(b"=").decode()


def identity(email, kid):
    return b64url(h(h(kid.encode()), h(email.encode())))


def exchange(name, a, x, salt, email, kid, b, B=None):
    ident = identity(email, kid)
    A = pow(G, a, N)
    k = int.from_bytes(h(trimmed(N), pad(G)), "big")
    v = pow(G, x, N)
    if B is None:
        B = (k * v + pow(G, b, N)) % N
    u = int.from_bytes(h(pad(A), pad(B)), "big")
    S = pow((B - k * pow(G, x, N)) % N, a + u * x, N)
    if b is not None:
        # The server's side gives the same secret.
        assert S == pow(A * pow(v, u, N), b, N)
    K = h(server_hex(S).encode())
    m1 = h(bytes(p ^ q for p, q in zip(h(trimmed(N)), h(trimmed(G)))), h(ident.encode()), salt,
           trimmed(A), trimmed(B), K)
    m2 = h(trimmed(A), m1, K)
    # What a cut exponent (a + u * x mod 2^4096) would give, for the wide cases.
    cut = pow((B - k * v) % N, (a + u * x) % (1 << 4096), N)
    return {
        "name": name, "a": a.to_bytes(511, "big").hex(), "x": format(x, "x"), "salt": salt.hex(),
        "email": email, "accountKeyId": kid, "identity": ident, "userA": server_hex(A),
        "userB": server_hex(B).rjust(2 * ((len(server_hex(B)) + 1) // 2), "0"), "u": format(u, "064x"),
        "S": server_hex(S), "K": K.hex(), "M1": b64url(m1), "M2": b64url(m2),
        "exponentNeedsMoreThan4096Bits": (a + u * x) >= (1 << 4096), "cutExponentChangesS": cut != S,
    }


def main():
    rnd = lambda n: int.from_bytes(hashlib.shake_256(n.encode()).digest(511), "big")
    cases = [
        exchange("small x", rnd("a1"), int.from_bytes(h(b"x1"), "big"), bytes(range(16)), "alice@example.com",
                 "A3-ABCDEF-GHJKLM", rnd("b1")),
        exchange("x at least 2^4000", rnd("a2"), (1 << 4000) + 12345, b"salt", "Bob@Example.com", "A3-XYZ",
                 rnd("b2")),
        exchange("x = N - 1", rnd("a3"), N - 1, b"", "carol@example.org", "A3-N1", rnd("b3")),
    ]
    # B = k * g^x: the base is 0, so S = 0 and K hashes "0".
    x4 = int.from_bytes(h(b"x4"), "big")
    k = int.from_bytes(h(trimmed(N), pad(G)), "big")
    cases.append(exchange("S = 0", rnd("a4"), x4, b"s4", "dave@example.com", "A3-S0", None,
                          B=k * pow(G, x4, N) % N))
    # The first server b whose S has a zero top nibble: its text is shorter than 1024 digits.
    i = 0
    while True:
        c = exchange("short S text", rnd("a5"), x4, b"s5", "erin@example.com", "A3-SHORT", rnd("b5-%d" % i))
        if len(c["S"]) < 1024:
            cases.append(c)
            break
        i += 1
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "transcript_4096.json")
    with open(out, "w") as f:
        json.dump({"group": "RFC 5054 4096-bit group, g = 5, SHA-256", "cases": cases}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
