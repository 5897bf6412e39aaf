"""A 50,000,000-byte file (or --size bytes) through the C interface, as a Python host sees it,
against tev-test-server (--fixture files) on loopback:

  attach  ItemsFilesAttach of the content (Base64 in the invocation), warm:
          wall time and the requests it sent (item read, upload, vault
          record, PATCH);
  read    ItemsFilesRead of that file: wall time and the growth of the peak
          resident size over the size before the call, in units of the
          content's size, beside the size of the result text (the host's own
          copies of it, a bytes and a str, are part of the peak);
  library the same call made raw, the result left in the library's buffer
          until the peak is read: the library's own peak.

The reference is the item service alone on the same content
(bench/item_files_bench: upload_file, get_file_content), run beside it.

Run by hand from the build tree's environment:
  TEV_SDK_CORE_LIB=build/release/ffi/tev-ffi-core/libtev_sdk_core.so \\
  TEV_TEST_SERVER=build/release/testing/test-server/tev-test-server \\
  PYTHONPATH=hosts/python python3 bench/tev-ffi-core/files_ffi_bench.py [--rounds N] [--size BYTES]
"""

import argparse
import base64
import ctypes
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "hosts", "python"))

from tests.e2e_server import E2eServer  # noqa: E402

CONTENT = 50_000_000


def status_kb(key):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def reset_peak():
    try:
        with open("/proc/self/clear_refs", "w") as out:
            out.write("5")
        return True
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--size", type=int, default=CONTENT, help="the file's size in bytes")
    args = parser.parse_args()
    size = args.size

    server = E2eServer("files", integration="FilesBench")
    vault = server.start["vaults"]["Demo Vault"]
    item_id = server.start["items"]["Demo Vault/Blank Document"]

    def invoke(name, parameters):
        text = json.dumps({"invocation": {"clientId": server.client,
                                          "parameters": {"name": name, "parameters": parameters}}})
        return server.lib.invoke_sync(text)

    record = {"id": item_id, "title": "Blank Document", "category": "Document", "vaultId": vault, "fields": [],
              "sections": [], "notes": "", "tags": [], "websites": [], "version": 1, "files": [],
              "document": None, "createdAt": "2024-05-01T10:00:00Z", "updatedAt": "2024-05-01T10:00:00Z"}
    # The Blank Document gets a small document first, so that the attaches
    # below work on a valid record and every cache is warm.
    record = json.loads(invoke("ItemsFilesReplaceDocument",
                               {"item": record, "doc_params": {"name": "seed", "content": [1]}}))

    content = base64.b64encode(os.urandom(size)).decode()
    def raw_read_peak(file_id):
        # The call as the host library makes it, without copying the result out.
        from tev_sdk.ffi import TevCallStatus
        text = json.dumps({"invocation": {"clientId": server.client, "parameters": {
            "name": "ItemsFilesRead", "parameters": {"vault_id": vault, "item_id": item_id,
                                                     "attr": {"name": "", "id": file_id, "size": 0}}}}})
        invocation = server.lib.buffer_from(text)
        measured = reset_peak()
        base = status_kb("VmRSS")
        status = TevCallStatus()
        result = server.lib.lib.tev_ffi_core_invoke_sync(invocation, ctypes.byref(status))
        peak = (status_kb("VmHWM") - base) * 1024 / size if measured else None
        server.lib._raise_for(status)
        server.lib.free_buffer(result)
        return peak

    attach_times, attach_requests, read_times, peaks, text_sizes, library_peaks = [], [], [], [], [], []
    for round_number in range(args.rounds):
        field = "big-%d" % round_number
        server.clear_requests()
        started = time.perf_counter()
        record = json.loads(invoke("ItemsFilesAttach", {"item": record, "file_params": {
            "name": "big.bin", "content": content, "sectionId": "bench", "fieldId": field}}))
        attach_times.append(time.perf_counter() - started)
        attach_requests.append([(r["method"], r["path"], r["bodySize"]) for r in server.requests()])
        file_id = next(f["attributes"]["id"] for f in record["files"] if f["fieldId"] == field)

        measured = reset_peak()
        base = status_kb("VmRSS")
        started = time.perf_counter()
        text = invoke("ItemsFilesRead", {"vault_id": vault, "item_id": item_id,
                                         "attr": {"name": "", "id": file_id, "size": 0}})
        read_times.append(time.perf_counter() - started)
        if measured:
            peaks.append((status_kb("VmHWM") - base) * 1024 / size)
        text_sizes.append(len(text))
        del text
        library_peak = raw_read_peak(file_id)
        if library_peak is not None:
            library_peaks.append(library_peak)

    def summary(values, unit):
        return "min %.3f%s median %.3f%s max %.3f%s" % (min(values), unit, statistics.median(values), unit,
                                                        max(values), unit)

    print("attach  %s" % summary(attach_times, "s"))
    print("        requests of the last: %s" % attach_requests[-1])
    print("read    %s" % summary(read_times, "s"))
    if peaks:
        print("        peak growth x content: %s" % summary(peaks, ""))
    print("        result text x content: %.3f" % (text_sizes[-1] / size))
    if library_peaks:
        print("library peak growth x content: %s" % summary(library_peaks, ""))
    server.close()


if __name__ == "__main__":
    main()
