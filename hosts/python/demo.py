"""Demo of the operations that need no client: generates a password of each
kind and validates a good and a bad secret reference through invoke_sync,
printing the JSON sent and the JSON received.

    python3 hosts/python/demo.py build/release/ffi/tev-ffi-core/libtev_sdk_core.so

Exits non-zero only when the library cannot be loaded; an operation that
fails prints its error and the demo goes on.
"""

import json
import os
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


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} <path of libtev_sdk_core.so>", file=sys.stderr)
        return 2
    try:
        lib = tev_sdk.load_library(argv[1])
    except (OSError, AttributeError, tev_sdk.ContractError) as error:
        print(f"cannot load {argv[1]}: {error}", file=sys.stderr)
        return 1
    print(f"loaded {argv[1]} (contract version {tev_sdk.CONTRACT_VERSION})")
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
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
