"""ctypes binding of the C interface declared in ffi/tev-ffi-core/tev_ffi.h.

Texts go in and come out as UTF-8 JSON. A failing call raises SdkError (call
status 1, with the decoded `msg`), UnexpectedError (status 2) or
CancelledCallError (status 3). Continuations of asynchronous calls may arrive
on any thread, the library's own among them; they only hand the poll code to
the waiting side (an asyncio loop or a waiting thread).
"""

import asyncio
import atexit
import ctypes
import itertools
import os
import struct
import threading
import time

CONTRACT_VERSION = 25

CALL_SUCCESS = 0
CALL_ERROR = 1
CALL_UNEXPECTED_ERROR = 2
CALL_CANCELLED = 3

POLL_READY = 0
POLL_MAYBE_READY = 1


class SdkError(Exception):
    """The call failed with the SDK's error; `msg` is its text."""

    def __init__(self, msg):
        super().__init__(msg)
        self.msg = msg


class UnexpectedError(Exception):
    """The library failed unexpectedly (call status 2)."""


class CancelledCallError(Exception):
    """The asynchronous call was cancelled (call status 3)."""


class ContractError(Exception):
    """The library does not offer the contract this host was written for."""


class TevBuffer(ctypes.Structure):
    _fields_ = [("capacity", ctypes.c_int32), ("len", ctypes.c_int32), ("data", ctypes.POINTER(ctypes.c_uint8))]


class TevByteView(ctypes.Structure):
    _fields_ = [("len", ctypes.c_int32), ("data", ctypes.POINTER(ctypes.c_uint8))]


class TevCallStatus(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int8), ("error_buf", TevBuffer)]


CONTINUATION = ctypes.CFUNCTYPE(None, ctypes.c_uint64, ctypes.c_int8)


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def fold16(h):
    return (h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48)) & 0xFFFF


def metadata_record(name, is_async, argument, returns):
    return (
        "namespace tev_ffi_core\n"
        f"fn {name}\n"
        f"async {'true' if is_async else 'false'}\n"
        f"arg {argument} string\n"
        f"returns {returns}\n"
        "throws Error\n"
    ).encode("utf-8")


CALLS = {
    "init_client": (True, "client_config", "string"),
    "invoke": (True, "invocation", "string"),
    "invoke_sync": (False, "invocation", "string"),
    "release_client": (False, "client_id", "void"),
}


def call_checksum(name):
    is_async, argument, returns = CALLS[name]
    return fold16(fnv1a64(metadata_record(name, is_async, argument, returns)))


class _Continuations:
    """Routes the C continuation (data, code) to the callback registered under data."""

    def __init__(self):
        self._lock = threading.Lock()
        self._keys = itertools.count(1)
        self._waiting = {}
        self._running = 0
        self.function = CONTINUATION(self._on_poll)
        # A continuation runs on the library's thread. If the interpreter began
        # finalising while one was still inside Python (an asyncio wake-up
        # releases the GIL to write to the loop), the interpreter would end that
        # thread under the library's frames, and the process would abort. The
        # interpreter therefore waits, briefly, for running continuations to
        # return before it finalises.
        atexit.register(self._wait_for_running, 5.0)

    def register(self, callback):
        with self._lock:
            key = next(self._keys)
            self._waiting[key] = callback
        return key

    def discard(self, key):
        with self._lock:
            self._waiting.pop(key, None)

    def _on_poll(self, data, code):
        with self._lock:
            self._running += 1
            callback = self._waiting.pop(data, None)
        try:
            if callback is not None:
                callback(code)
        finally:
            with self._lock:
                self._running -= 1

    def _wait_for_running(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self._lock:
                if self._running == 0:
                    return
            time.sleep(0.001)  # lets a continuation take the GIL and return


_CONTINUATIONS = _Continuations()


class Library:
    """One loaded library. Checks the contract version and the checksums of
    its calls when loaded."""

    def __init__(self, path):
        self.path = path
        self.lib = ctypes.CDLL(path)
        self._declare()
        self.check_contract()

    def _declare(self):
        lib = self.lib
        status_p = ctypes.POINTER(TevCallStatus)
        lib.tev_ffi_core_contract_version.restype = ctypes.c_uint32
        lib.tev_ffi_core_contract_version.argtypes = []
        for name in CALLS:
            fn = getattr(lib, f"tev_ffi_core_checksum_{name}")
            fn.restype = ctypes.c_uint16
            fn.argtypes = []
        lib.tev_ffi_core_init_client.restype = ctypes.c_uint64
        lib.tev_ffi_core_init_client.argtypes = [TevBuffer]
        lib.tev_ffi_core_invoke.restype = ctypes.c_uint64
        lib.tev_ffi_core_invoke.argtypes = [TevBuffer]
        lib.tev_ffi_core_invoke_sync.restype = TevBuffer
        lib.tev_ffi_core_invoke_sync.argtypes = [TevBuffer, status_p]
        lib.tev_ffi_core_release_client.restype = None
        lib.tev_ffi_core_release_client.argtypes = [TevBuffer, status_p]
        lib.tev_ffi_core_buffer_alloc.restype = TevBuffer
        lib.tev_ffi_core_buffer_alloc.argtypes = [ctypes.c_int32, status_p]
        lib.tev_ffi_core_buffer_from_bytes.restype = TevBuffer
        lib.tev_ffi_core_buffer_from_bytes.argtypes = [TevByteView, status_p]
        lib.tev_ffi_core_buffer_free.restype = None
        lib.tev_ffi_core_buffer_free.argtypes = [TevBuffer, status_p]
        lib.tev_ffi_core_buffer_reserve.restype = TevBuffer
        lib.tev_ffi_core_buffer_reserve.argtypes = [TevBuffer, ctypes.c_int32, status_p]
        lib.tev_ffi_core_future_poll_buffer.restype = None
        lib.tev_ffi_core_future_poll_buffer.argtypes = [ctypes.c_uint64, CONTINUATION, ctypes.c_uint64]
        lib.tev_ffi_core_future_cancel_buffer.restype = None
        lib.tev_ffi_core_future_cancel_buffer.argtypes = [ctypes.c_uint64]
        lib.tev_ffi_core_future_complete_buffer.restype = TevBuffer
        lib.tev_ffi_core_future_complete_buffer.argtypes = [ctypes.c_uint64, status_p]
        lib.tev_ffi_core_future_free_buffer.restype = None
        lib.tev_ffi_core_future_free_buffer.argtypes = [ctypes.c_uint64]

    def check_contract(self):
        version = self.lib.tev_ffi_core_contract_version()
        if version != CONTRACT_VERSION:
            raise ContractError(f"contract version {version}, expected {CONTRACT_VERSION}")
        for name in CALLS:
            got = getattr(self.lib, f"tev_ffi_core_checksum_{name}")()
            want = call_checksum(name)
            if got != want:
                raise ContractError(f"checksum of {name} is {got}, expected {want}")

    # Buffers ---------------------------------------------------------------

    def buffer_from(self, data):
        """A library buffer holding a copy of `data` (bytes or str)."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        raw = (ctypes.c_uint8 * max(len(data), 1)).from_buffer_copy(data or b"\0")
        status = TevCallStatus()
        buffer = self.lib.tev_ffi_core_buffer_from_bytes(TevByteView(len(data), raw), ctypes.byref(status))
        self._raise_for(status)
        return buffer

    def take_bytes(self, buffer):
        """The bytes of a buffer the library handed over; frees it."""
        data = ctypes.string_at(buffer.data, buffer.len) if buffer.len > 0 else b""
        self.free_buffer(buffer)
        return data

    def free_buffer(self, buffer):
        status = TevCallStatus()
        self.lib.tev_ffi_core_buffer_free(buffer, ctypes.byref(status))
        self._raise_for(status)

    def _raise_for(self, status):
        code = status.code
        if code == CALL_SUCCESS:
            return
        error = self.take_bytes(status.error_buf) if status.error_buf.data else b""
        if code == CALL_ERROR:
            if len(error) < 8:
                raise UnexpectedError("malformed error buffer")
            index, length = struct.unpack(">iI", error[:8])
            if index != 1 or length != len(error) - 8:
                raise UnexpectedError("malformed error buffer")
            raise SdkError(error[8:].decode("utf-8"))
        if code == CALL_UNEXPECTED_ERROR:
            raise UnexpectedError(error.decode("utf-8", "replace"))
        if code == CALL_CANCELLED:
            raise CancelledCallError()
        raise UnexpectedError(f"unknown call status {code}")

    # Blocking calls --------------------------------------------------------

    def invoke_sync(self, invocation):
        status = TevCallStatus()
        result = self.lib.tev_ffi_core_invoke_sync(self.buffer_from(invocation), ctypes.byref(status))
        self._raise_for(status)
        return self.take_bytes(result).decode("utf-8")

    def release_client(self, client_id):
        status = TevCallStatus()
        self.lib.tev_ffi_core_release_client(self.buffer_from(str(client_id)), ctypes.byref(status))
        self._raise_for(status)

    # Asynchronous calls ----------------------------------------------------

    def start_init_client(self, config):
        return self.lib.tev_ffi_core_init_client(self.buffer_from(config))

    def start_invoke(self, invocation):
        return self.lib.tev_ffi_core_invoke(self.buffer_from(invocation))

    def poll(self, handle, on_code):
        """Polls once; on_code(code) is called exactly once, from any thread."""
        key = _CONTINUATIONS.register(on_code)
        self.lib.tev_ffi_core_future_poll_buffer(handle, _CONTINUATIONS.function, key)
        return key

    def cancel(self, handle):
        self.lib.tev_ffi_core_future_cancel_buffer(handle)

    def complete(self, handle):
        status = TevCallStatus()
        result = self.lib.tev_ffi_core_future_complete_buffer(handle, ctypes.byref(status))
        text = self.take_bytes(result).decode("utf-8")
        self._raise_for(status)
        return text

    def free(self, handle, key=None):
        self.lib.tev_ffi_core_future_free_buffer(handle)
        if key is not None:
            # A continuation still waiting when its future is freed never comes.
            _CONTINUATIONS.discard(key)

    async def drive(self, handle):
        """Runs a future on the running asyncio loop to its result; cancelling
        the awaiting task cancels the call."""
        loop = asyncio.get_running_loop()
        key = None
        try:
            while True:
                waiter = loop.create_future()

                def on_code(code, waiter=waiter):
                    try:
                        loop.call_soon_threadsafe(_resolve, waiter, code)
                    except RuntimeError:
                        pass  # the loop has closed

                key = self.poll(handle, on_code)
                code = await waiter
                key = None
                if code == POLL_READY:
                    return self.complete(handle)
        except asyncio.CancelledError:
            self.cancel(handle)
            raise
        finally:
            self.free(handle, key)

    def wait(self, handle, timeout=30.0):
        """Runs a future to its result, the calling thread sleeping between polls."""
        key = None
        try:
            while True:
                arrived = threading.Event()
                codes = []

                def on_code(code, codes=codes, arrived=arrived):
                    codes.append(code)
                    arrived.set()

                key = self.poll(handle, on_code)
                if not arrived.wait(timeout):
                    raise TimeoutError("no continuation")
                key = None
                if codes[0] == POLL_READY:
                    return self.complete(handle)
        finally:
            self.free(handle, key)

    async def init_client(self, config):
        return int(await self.drive(self.start_init_client(config)))

    async def invoke(self, invocation):
        return await self.drive(self.start_invoke(invocation))


def _resolve(waiter, code):
    if not waiter.done():
        waiter.set_result(code)


def load_library(path=None):
    """Loads the library from `path`, or from TEV_SDK_CORE_LIB."""
    path = path or os.environ.get("TEV_SDK_CORE_LIB")
    if not path:
        raise ContractError("no library path given and TEV_SDK_CORE_LIB is unset")
    return Library(path)
