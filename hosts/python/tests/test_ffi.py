"""The C interface driven from Python: the shipped library (TEV_SDK_CORE_LIB)
and its test variant with test operations (TEV_SDK_CORE_TEST_LIB)."""

import asyncio
import ctypes
import json
import os
import subprocess
import sys
import threading
import unittest

import tev_sdk
from tev_sdk import ffi

INTERNAL_PREFIX = (
    "an internal error occurred, please contact Tevora at support@tevora.com or "
    "https://developer.tevora.com/community: "
)


def internal(text):
    return json.dumps({"name": "Internal", "message": INTERNAL_PREFIX + text}, separators=(",", ":"))


def envelope(name, parameters, client_id=None):
    invocation = {"parameters": {"name": name, "parameters": parameters}}
    if client_id is not None:
        invocation["clientId"] = client_id
    return json.dumps({"invocation": invocation})


# tev::settings::kServiceAccountTokenPrefix: validation refuses a token without it.
TOKEN_PREFIX = "tvs_"


def config(name, refuse=False):
    """A client configuration; the test library names its test client after the
    integration and refuses to sign in when the architecture is "refuse"."""
    return json.dumps({
        "serviceAccountToken": TOKEN_PREFIX + "e30", "programmingLanguage": "Python", "sdkVersion": "0.1.0",
        "integrationName": name, "integrationVersion": "1.0", "requestLibraryName": "ctypes",
        "requestLibraryVersion": "1", "os": "linux", "osVersion": "6.1",
        "architecture": "refuse" if refuse else "x86_64",
    })


def shipped():
    return tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])


def with_tests():
    return tev_sdk.load_library(os.environ["TEV_SDK_CORE_TEST_LIB"])


class ContractTest(unittest.TestCase):
    def test_version_and_checksums_match_the_records(self):
        for lib in (shipped(), with_tests()):
            self.assertEqual(lib.lib.tev_ffi_core_contract_version(), 25)
            sums = {name: getattr(lib.lib, f"tev_ffi_core_checksum_{name}")() for name in ffi.CALLS}
            self.assertEqual(sums, {name: tev_sdk.call_checksum(name) for name in ffi.CALLS})
            self.assertEqual(len(set(sums.values())), 4)

    def test_fnv1a_matches_published_vectors(self):
        self.assertEqual(ffi.fnv1a64(b""), 0xCBF29CE484222325)
        self.assertEqual(ffi.fnv1a64(b"foobar"), 0x85944171F73967E8)


class ShippedLibraryTest(unittest.TestCase):
    """The library as hosts get it: no operations yet, no client factory."""

    def setUp(self):
        self.lib = shipped()

    def test_release_client_reads_a_json_unsigned_integer(self):
        with self.assertRaises(tev_sdk.SdkError) as unknown:
            self.lib.release_client(" 7\n")
        self.assertEqual(unknown.exception.msg, internal("internal error: Could not drop SDK client. Invalid client ID"))
        cases = {
            '"7"': 'invalid type: string "7", expected u64 at line 1 column 3',
            "-1": "invalid value: integer `-1`, expected u64 at line 1 column 2",
            "1.5": "invalid type: floating point `1.5`, expected u64 at line 1 column 3",
            "1e3": "invalid type: floating point `1000.0`, expected u64 at line 1 column 3",
            "7 8": "trailing characters at line 1 column 3",
            "": "EOF while parsing a value at line 1 column 0",
        }
        for text, message in cases.items():
            with self.subTest(text=text), self.assertRaises(tev_sdk.SdkError) as failed:
                self.lib.release_client(text)
            self.assertEqual(failed.exception.msg, message)

    def test_client_configurations_are_read_then_validated(self):
        mismatch = "data did not match any variant of untagged enum ClientConfig"
        valid = json.loads(config("My App 1.0_beta-2"))

        def with_(**members):
            return json.dumps({**valid, **members})

        def invalid(*messages):
            return json.dumps({"name": "InvalidConfiguration",
                               "message": "invalid user input: encountered the following errors: " + "; ".join(messages)},
                              separators=(",", ":"), ensure_ascii=False)

        without_arch = dict(valid)
        del without_arch["architecture"]
        cases = {
            "garbage": "expected value at line 1 column 1",
            "{} x": mismatch,
            json.dumps(without_arch): mismatch,
            with_(sdkVersion=5): mismatch,
            json.dumps(list(valid.values())[:9]): mismatch,
            json.dumps(list(valid.values()) + ["x"]): mismatch,
            with_(serviceAccountToken="", integrationName="", integrationVersion="1+1"): invalid(
                "service account token was not specified", "integration name was not specified",
                "integration version contained unallowed char: '+'"),
            with_(integrationName="Caf\u00e9"): invalid("integration name contained unallowed char: '\u00e9'"),
        }
        for text, message in cases.items():
            with self.subTest(text=text), self.assertRaises(tev_sdk.SdkError) as failed:
                asyncio.run(self.lib.init_client(text))
            self.assertEqual(failed.exception.msg, message)
        # A configuration that passes reaches client creation, which reads the token ("{}" is no credentials).
        unreadable = json.dumps({
            "name": "ServiceAccountTokenParsing",
            "message": "invalid service account token, please make sure you provide a valid service account token "
                       "as parameter:  service account deserialization failed, please create another token"},
            separators=(",", ":"))
        for text in (json.dumps(valid), json.dumps(list(valid.values())), with_(extra={"deep": [1, {"a": None}]})):
            with self.subTest(text=text), self.assertRaises(tev_sdk.SdkError) as failed:
                asyncio.run(self.lib.init_client(text))
            self.assertEqual(failed.exception.msg, unreadable)

    def test_invalid_utf8_is_an_unreadable_argument(self):
        status = ffi.TevCallStatus()
        self.lib.lib.tev_ffi_core_invoke_sync(self.lib.buffer_from(b'{"invocation":"\xc3\x28"}'), ctypes.byref(status))
        with self.assertRaises(tev_sdk.SdkError) as failed:
            self.lib._raise_for(status)
        self.assertEqual(failed.exception.msg, "invalid unicode code point at line 1 column 18")

    def test_bad_buffers_give_status_two(self):
        byte = (ctypes.c_uint8 * 1)()
        pointer = ctypes.cast(byte, ctypes.POINTER(ctypes.c_uint8))
        cases = {
            "negative capacity": ffi.TevBuffer(-1, 0, pointer),
            "negative length": ffi.TevBuffer(1, -1, pointer),
            "length beyond capacity": ffi.TevBuffer(1, 2, pointer),
            "null data with a non-zero capacity": ffi.TevBuffer(3, 3, None),
        }
        for fault, buffer in cases.items():
            with self.subTest(fault=fault):
                status = ffi.TevCallStatus()
                self.lib.lib.tev_ffi_core_release_client(buffer, ctypes.byref(status))
                with self.assertRaises(tev_sdk.UnexpectedError) as failed:
                    self.lib._raise_for(status)
                self.assertEqual(str(failed.exception), "invalid buffer: " + fault)
                handle = self.lib.lib.tev_ffi_core_invoke(buffer)
                with self.assertRaises(tev_sdk.UnexpectedError):
                    self.lib.wait(handle)

    def test_operations_are_read_by_name_and_need_their_client(self):
        with self.assertRaises(tev_sdk.SdkError) as unknown:
            self.lib.invoke_sync(envelope("VaultsDestroy", {"vault_id": "v"}, 3))
        self.assertTrue(unknown.exception.msg.startswith("data did not match any variant of untagged enum Invocation"))
        with self.assertRaises(tev_sdk.SdkError) as no_client:
            self.lib.invoke_sync(envelope("VaultsDelete", {"vault_id": "v"}, 3))
        error = json.loads(no_client.exception.msg)
        self.assertEqual(error["name"], "Internal")
        self.assertTrue(error["message"].endswith(": invalid client id"), error["message"])


class DrivenCallsTest(unittest.TestCase):
    """Blocking and asynchronous calls with the test operations."""

    def setUp(self):
        self.lib = with_tests()

    def test_clients_are_made_used_and_released(self):
        async def scenario():
            client = await self.lib.init_client(config("alice"))
            echoed = await self.lib.invoke(envelope("TestEcho", {"text": "hi"}, client))
            waited = await self.lib.invoke(envelope("TestWait", {"delay_ms": 20, "text": "w"}, client))
            return client, echoed, waited

        client, echoed, waited = asyncio.run(scenario())
        self.assertEqual(echoed, "alice:hi")
        self.assertEqual(waited, "alice:w")
        self.assertEqual(self.lib.invoke_sync(envelope("TestEcho", {"text": "é€🔑"}, client)), "alice:é€🔑")
        self.lib.release_client(client)
        with self.assertRaises(tev_sdk.SdkError) as twice:
            self.lib.release_client(client)
        self.assertEqual(twice.exception.msg, internal("internal error: Could not drop SDK client. Invalid client ID"))
        with self.assertRaises(tev_sdk.SdkError) as gone:
            self.lib.invoke_sync(envelope("TestEcho", {"text": "x"}, client))
        self.assertEqual(gone.exception.msg, internal("invalid client id"))

    def test_continuations_arrive_from_another_thread(self):
        handle = self.lib.start_invoke(envelope("TestWait", {"delay_ms": 30, "text": "t"}))
        arrived = threading.Event()
        seen = []

        def on_code(code):
            seen.append((code, threading.get_ident()))
            arrived.set()

        self.lib.poll(handle, on_code)
        self.assertTrue(arrived.wait(10))
        self.assertEqual(seen[0][0], ffi.POLL_MAYBE_READY)
        self.assertNotEqual(seen[0][1], threading.get_ident())
        self.assertEqual(self.lib.wait(handle), "t")

    def test_cancel_answers_ready_and_complete_reports_cancelled(self):
        handle = self.lib.start_invoke(envelope("TestWait", {"delay_ms": 300, "text": "late"}))
        arrived = threading.Event()
        codes = []
        self.lib.poll(handle, lambda code: (codes.append(code), arrived.set()))
        self.lib.cancel(handle)
        self.assertTrue(arrived.wait(10))
        self.assertEqual(codes, [ffi.POLL_READY])
        with self.assertRaises(tev_sdk.CancelledCallError):
            self.lib.complete(handle)
        self.lib.free(handle)

    def test_cancelling_the_asyncio_task_cancels_the_call(self):
        async def scenario():
            task = asyncio.create_task(self.lib.invoke(envelope("TestWait", {"delay_ms": 300, "text": "x"})))
            await asyncio.sleep(0.02)
            task.cancel()
            with self.assertRaises(asyncio.CancelledError):
                await task

        asyncio.run(scenario())

    def test_releasing_a_client_while_an_operation_runs(self):
        async def scenario():
            client = await self.lib.init_client(config("busy"))
            running = asyncio.create_task(
                self.lib.invoke(envelope("TestWait", {"delay_ms": 100, "text": "done"}, client)))
            await asyncio.sleep(0.02)
            self.lib.release_client(client)
            with self.assertRaises(tev_sdk.SdkError) as after:
                await self.lib.invoke(envelope("TestEcho", {"text": "x"}, client))
            self.assertEqual(after.exception.msg, internal("invalid client id"))
            return await running

        self.assertEqual(asyncio.run(scenario()), "busy:done")

    def test_failures_reach_the_host_in_their_forms(self):
        with self.assertRaises(tev_sdk.SdkError) as failed:
            self.lib.invoke_sync(envelope("TestFail", {}))
        self.assertEqual(failed.exception.msg, internal("test operation failed"))
        with self.assertRaises(tev_sdk.UnexpectedError) as panicked:
            asyncio.run(self.lib.invoke(envelope("TestPanic", {"message": "boom"})))
        self.assertEqual(str(panicked.exception), "boom")
        with self.assertRaises(tev_sdk.SdkError) as refused:
            asyncio.run(self.lib.init_client(config("x", refuse=True)))
        self.assertEqual(json.loads(refused.exception.msg),
                         {"name": "Auth", "message": "authentication error: test sign-in refused"})

    def test_sixteen_threads_call_at_once(self):
        errors = []

        def host(index):
            try:
                client = int(self.lib.wait(self.lib.start_init_client(config(f"h{index}"))))
                for round_ in range(5):
                    wait = envelope("TestWait", {"delay_ms": 1, "text": str(round_)}, client)
                    assert self.lib.invoke_sync(wait) == f"h{index}:{round_}"
                    assert self.lib.wait(self.lib.start_invoke(wait)) == f"h{index}:{round_}"
                self.lib.release_client(client)
            except Exception as error:  # reported below
                errors.append(error)

        threads = [threading.Thread(target=host, args=(i,)) for i in range(16)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(errors, [])


POISON_SCRIPT = """
import json, os, tev_sdk
lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_TEST_LIB"])
out = []
for attempt in range(2):
    try:
        lib.release_client("0")
    except tev_sdk.UnexpectedError as error:
        out.append(str(error))
try:
    lib.invoke_sync(json.dumps({"invocation": {"parameters": {"name": "TestEcho", "parameters": {}}}}))
except tev_sdk.UnexpectedError as error:
    out.append(str(error))
print(json.dumps(out))
"""


class PoisonedCoreTest(unittest.TestCase):
    def test_a_fetcher_failure_poisons_the_core(self):
        env = dict(os.environ, TEV_TEST_FETCHER_FAILURE="Failed to build the multi-threaded runtime: refused")
        done = subprocess.run([sys.executable, "-c", POISON_SCRIPT], env=env, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(json.loads(done.stdout), [
            "Failed to build the multi-threaded runtime: refused",
            "Lazy instance has previously been poisoned",
            "Lazy instance has previously been poisoned",
        ])


if __name__ == "__main__":
    unittest.main()
