"""Reference host of the SDK core: loads libtev_sdk_core.so through ctypes and
drives its calls, blocking or asynchronous (asyncio or a waiting thread)."""

from tev_sdk.ffi import (
    CONTRACT_VERSION,
    CancelledCallError,
    ContractError,
    Library,
    SdkError,
    UnexpectedError,
    call_checksum,
    load_library,
)

__all__ = [
    "CONTRACT_VERSION",
    "CancelledCallError",
    "ContractError",
    "Library",
    "SdkError",
    "UnexpectedError",
    "call_checksum",
    "load_library",
]
