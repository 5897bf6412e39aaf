"""A tev-test-server program (TEV_TEST_SERVER) for the end-to-end tests: its
start line, one client signed in to it through the library
(TEV_SDK_CORE_LIB), its request log and its test routes.

    server = E2eServer("demo", integration="Secrets")
    server.client, server.start["vaults"], server.requests()
    server.call("VaultsList", {})  # ("ok", text) or ("error", {"name","message"})
    server.close()
"""

import asyncio
import json
import os
import ssl
import subprocess
import urllib.request

import tev_sdk


def invoke(lib, client, name, parameters, polled=False):
    """The operation through invoke_sync, or the polled invoke: ("ok", text)
    or ("error", {"name","message"})."""
    text = json.dumps({"invocation": {"clientId": client, "parameters": {"name": name, "parameters": parameters}}})
    try:
        if polled:
            return "ok", asyncio.run(lib.invoke(text))
        return "ok", lib.invoke_sync(text)
    except tev_sdk.SdkError as error:
        return "error", json.loads(error.msg)


class E2eServer:
    def __init__(self, *fixtures, integration, options=()):
        """`options`: more of the program's options, e.g. ("--idle-timeout", "1")."""
        arguments = [os.environ["TEV_TEST_SERVER"], *options]
        for fixture in fixtures:
            arguments += ["--fixture", fixture]
        self.process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.start = json.loads(self.process.stdout.readline())
        os.environ["SSL_CERT_FILE"] = self.start["caFile"]
        self.lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
        config = {"serviceAccountToken": self.start["serviceAccountToken"], "programmingLanguage": "Python",
                  "sdkVersion": "0.1.0", "integrationName": integration, "integrationVersion": "1.0",
                  "requestLibraryName": "ctypes", "requestLibraryVersion": "1", "os": "linux",
                  "osVersion": "6.1", "architecture": "x86_64"}
        self.config = json.dumps(config)
        self.client = asyncio.run(self.lib.init_client(self.config))
        self.tls = ssl.create_default_context(cafile=self.start["caFile"])

    def items_of(self, vault_title):
        """The fixture's items of the vault: title to id."""
        prefix = vault_title + "/"
        return {key[len(prefix):]: value for key, value in self.start["items"].items() if key.startswith(prefix)}

    def call(self, name, parameters, polled=False, client=None):
        """The operation on `client` (the server's own by default); see invoke."""
        return invoke(self.lib, self.client if client is None else client, name, parameters, polled)

    def close(self):
        self.lib.release_client(str(self.client))
        self.process.stdin.close()
        self.process.wait(timeout=30)
        self.process.stdout.close()

    # The request log (GET /test/requests), oldest first.
    def requests(self):
        with urllib.request.urlopen(self.start["origin"] + "/test/requests", context=self.tls) as reply:
            return json.loads(reply.read())

    def post_test_route(self, path, body):
        request = urllib.request.Request(self.start["origin"] + path, data=json.dumps(body).encode(), method="POST")
        urllib.request.urlopen(request, context=self.tls).read()

    def clear_requests(self):
        self.post_test_route("/test/requests/clear", {})
