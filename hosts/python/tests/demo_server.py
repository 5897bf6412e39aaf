"""A tev-test-server (TEV_TEST_SERVER) with the given fixtures and one client
of the library (TEV_SDK_CORE_LIB) signed in to it, for the end-to-end tests:

    cls.server, cls.start, cls.lib, cls.config, cls.client, cls.tls = start_demo("Secrets", ["demo"])
    ...
    stop_demo(cls.lib, cls.client, cls.server)
"""

import asyncio
import json
import os
import ssl
import subprocess

import tev_sdk


def start_demo(integration, fixtures):
    """The server process, its start line, the library, the client's
    configuration text, the client id and a TLS context trusting the server."""
    arguments = [os.environ["TEV_TEST_SERVER"]]
    for fixture in fixtures:
        arguments += ["--fixture", fixture]
    server = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    start = json.loads(server.stdout.readline())
    os.environ["SSL_CERT_FILE"] = start["caFile"]
    lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
    config = json.dumps({"serviceAccountToken": start["serviceAccountToken"], "programmingLanguage": "Python",
                         "sdkVersion": "0.1.0", "integrationName": integration, "integrationVersion": "1.0",
                         "requestLibraryName": "ctypes", "requestLibraryVersion": "1", "os": "linux",
                         "osVersion": "6.1", "architecture": "x86_64"})
    client = asyncio.run(lib.init_client(config))
    return server, start, lib, config, client, ssl.create_default_context(cafile=start["caFile"])


def stop_demo(lib, client, server):
    """Releases the client and ends the server (its standard input closed)."""
    lib.release_client(str(client))
    server.stdin.close()
    server.wait(timeout=30)
    server.stdout.close()
