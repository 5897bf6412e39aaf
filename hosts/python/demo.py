"""Demo of the library: generates a password of each kind and validates a
good and a bad secret reference through invoke_sync, printing the JSON sent
and the JSON received; given the test server's program, it then starts it
with its demo account, signs a client in to it, resolves the demo login's
password (printing the texts sent and received), releases the client and
stops the server.

    python3 hosts/python/demo.py build/release/ffi/tev-ffi-core/libtev_sdk_core.so \
        [build/release/testing/test-server/tev-test-server]

Exits non-zero when the library cannot be loaded or the sign-in fails; an
operation that fails prints its error and the demo goes on.
"""

import asyncio
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tev_sdk  # noqa: E402  (found beside this file)


def invocation(name, parameters):
    """The invocation text of an operation that needs no client."""
    return json.dumps({"invocation": {"parameters": {"name": name, "parameters": parameters}}})


def generate_password(recipe_type, parameters):
    return invocation("GeneratePassword", {"recipe": {"type": recipe_type, "parameters": parameters}})


def validate_secret_reference(reference):
    return invocation("ValidateSecretReference", {"secret_reference": reference})


GOOD_REFERENCE = "tev://Demo Vault/Login/password"
BAD_REFERENCE = "tev://Demo Vault/Login"

# (title, invocation text), in the order the demo runs them.
INVOCATIONS = [
    ("random password, 20 characters with digits and symbols",
     generate_password("Random", {"includeDigits": True, "includeSymbols": True, "length": 20})),
    ("memorable password, 4 words joined by hyphens, one capitalised",
     generate_password("Memorable", {"separatorType": "hyphens", "capitalize": True,
                                     "wordListType": "fullWords", "wordCount": 4})),
    ("PIN, 6 digits",
     generate_password("Pin", {"length": 6})),
    ("a valid secret reference",
     validate_secret_reference(GOOD_REFERENCE)),
    ("a secret reference without a field",
     validate_secret_reference(BAD_REFERENCE)),
]


def run(lib, text):
    """("ok", result text) or ("error", the error's text)."""
    try:
        return "ok", lib.invoke_sync(text)
    except tev_sdk.SdkError as error:
        return "error", error.msg
    except tev_sdk.UnexpectedError as error:
        return "error", f"unexpected failure: {error}"


def describe_error(message):
    """The SDK error's name and message when the text is one, else the text."""
    try:
        error = json.loads(message)
    except ValueError:
        return message
    if isinstance(error, dict) and set(error) == {"name", "message"}:
        return f"{error['name']}: {error['message']}"
    return message


def client_config(token):
    """The configuration of the demo's client."""
    return json.dumps({
        "serviceAccountToken": token, "programmingLanguage": "Python", "sdkVersion": "0.1.0",
        "integrationName": "Demo", "integrationVersion": "1.0", "requestLibraryName": "ctypes",
        "requestLibraryVersion": "1", "os": "linux", "osVersion": "6.1", "architecture": "x86_64",
    })


def start_test_server(path):
    """The running server and its start line. Its CA is trusted through
    SSL_CERT_FILE, which the library reads when its transport is made (at the
    first call), so this runs before any call."""
    server = subprocess.Popen([path, "--fixture", "demo"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    start = json.loads(server.stdout.readline())
    os.environ["SSL_CERT_FILE"] = start["caFile"]
    return server, start


def stop_test_server(server):
    server.stdin.close()
    server.wait(timeout=30)
    server.stdout.close()


def client_invocation(client_id, name, parameters):
    """The invocation text of an operation on a client."""
    return json.dumps({"invocation": {"clientId": client_id, "parameters": {"name": name, "parameters": parameters}}})


def resolve_secret(lib, client_id, reference):
    """Resolves one reference, printing the texts; True on success."""
    print()
    print(f"== resolve {reference}")
    text = client_invocation(client_id, "SecretsResolve", {"secret_reference": reference})
    print(f"sent:     {text}")
    outcome, received = run(lib, text)
    if outcome == "ok":
        print(f"received: {received}")
        print(f"          (the secret: {json.loads(received)!r})")
        return True
    print(f"error:    {received}")
    return False


def list_items(lib, client_id, vault_title, vault_id):
    """Lists the vault's active items, printing the texts; True on success."""
    print()
    print(f"== list the active items of {vault_title}")
    text = client_invocation(client_id, "ItemsList", {"vault_id": vault_id, "filters": []})
    print(f"sent:     {text}")
    outcome, received = run(lib, text)
    if outcome != "ok":
        print(f"error:    {received}")
        return False
    print(f"received: {received}")
    for overview in json.loads(received):
        print(f"          {overview['title']} ({overview['category']}, {overview['state']})")
    return True


def sign_in(lib, start):
    """Signs in, resolves the demo secret, lists the demo vault, releases the
    client; True on success."""
    print()
    print(f"== sign in to the test server at {start['origin']}")
    try:
        client_id = asyncio.run(lib.init_client(client_config(start["serviceAccountToken"])))
    except tev_sdk.SdkError as error:
        print(f"error:    {describe_error(error.msg)}")
        return False
    print(f"signed in to {start['origin']} as client {client_id}")
    resolved = resolve_secret(lib, client_id, GOOD_REFERENCE)
    listed = list_items(lib, client_id, "Demo Vault", start["vaults"]["Demo Vault"])
    lib.release_client(client_id)
    print()
    print(f"released client {client_id}")
    return resolved and listed


def main(argv):
    if len(argv) not in (2, 3):
        print(f"usage: {argv[0]} <path of libtev_sdk_core.so> [<path of tev-test-server>]", file=sys.stderr)
        return 2
    server, start = start_test_server(argv[2]) if len(argv) == 3 else (None, None)
    try:
        return run_demo(argv[1], start)
    finally:
        if server is not None:
            stop_test_server(server)


def run_demo(path, start):
    try:
        lib = tev_sdk.load_library(path)
    except (OSError, AttributeError, tev_sdk.ContractError) as error:
        print(f"cannot load {path}: {error}", file=sys.stderr)
        return 1
    print(f"loaded {path} (contract version {tev_sdk.CONTRACT_VERSION})")
    failures = 0
    for title, text in INVOCATIONS:
        print()
        print(f"== {title}")
        print(f"sent:     {text}")
        outcome, received = run(lib, text)
        if outcome == "ok":
            print(f"received: {received}" if received else "received: (the empty text: success without a result)")
        else:
            failures += 1
            print(f"error:    {received}")
            described = describe_error(received)
            if described != received:
                print(f"          ({described})")
    print()
    print(f"{len(INVOCATIONS) - failures} of {len(INVOCATIONS)} invocations succeeded "
          "(the bad reference is expected to fail)")
    if start is not None and not sign_in(lib, start):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
