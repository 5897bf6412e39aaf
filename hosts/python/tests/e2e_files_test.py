"""ItemsFilesAttach, ItemsFilesRead, ItemsFilesDelete and
ItemsFilesReplaceDocument against tev-test-server's demo account and the file
tests' items (TEV_TEST_SERVER, --fixture files), each operation through
invoke_sync and through the polled invoke, with the server's request log for
what was sent.

The item records the host starts from are written out here from the fixture
(fixed times and versions); each successful save hands back the record the
next call starts from."""

import asyncio
import base64
import json
import unittest

import tev_sdk

from tests.e2e_server import E2eServer

MODES = ("sync", "polled")
FIXTURE_TIME = "2024-05-01T10:00:00Z"
INVALID = "invalid user input: encountered the following errors: "


class FilesAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = E2eServer("files", integration="Files")
        cls.start, cls.lib, cls.client = cls.server.start, cls.server.lib, cls.server.client
        cls.vault = cls.start["vaults"]["Demo Vault"]
        cls.records = {"Files": cls.fixture_record("Files", "SecureNote", files=True),
                       "Readme": cls.fixture_record("Readme", "Document", document=True),
                       "Blank Document": cls.fixture_record("Blank Document", "Document")}

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    @classmethod
    def fixture_record(cls, title, category, files=False, document=False):
        record = {"id": cls.start["items"]["Demo Vault/" + title], "title": title, "category": category,
                  "vaultId": cls.vault, "fields": [], "sections": [], "notes": "", "tags": [], "websites": [],
                  "version": 1, "files": [], "document": None, "createdAt": FIXTURE_TIME, "updatedAt": FIXTURE_TIME}
        if files:
            record["fields"] = [{"id": "note", "title": "note", "sectionId": "Attachments", "fieldType": "Text",
                                 "value": "see cfg.txt", "details": None}]
            record["sections"] = [{"id": "Attachments", "title": "Attachments"}]
            record["files"] = [{"attributes": {"name": "cfg.txt", "id": cls.start["files"]["Demo Vault/Files/cfg"],
                                               "size": 3},
                                "sectionId": "Attachments", "fieldId": "cfg"}]
        if document:
            record["document"] = {"name": "readme.txt", "id": cls.start["files"]["Demo Vault/Readme/document"],
                                  "size": 6}
        return record

    # Calls: ("ok", text) or ("error", {"name", "message"}).
    def call(self, mode, name, parameters):
        text = json.dumps({"invocation": {"clientId": self.client,
                                          "parameters": {"name": name, "parameters": parameters}}})
        try:
            if mode == "sync":
                return "ok", self.lib.invoke_sync(text)
            return "ok", asyncio.run(self.lib.invoke(text))
        except tev_sdk.SdkError as error:
            return "error", json.loads(error.msg)

    def read(self, mode, item_title, file_id, item_id=None):
        attr = {"name": "any name", "id": file_id, "size": 424242}
        return self.call(mode, "ItemsFilesRead", {"vault_id": self.vault,
                                                  "item_id": item_id or self.start["items"]["Demo Vault/" + item_title],
                                                  "attr": attr})

    # A save of the item's current record; on success the returned record is
    # the current one.
    def save(self, mode, title, name, parameters):
        kind, value = self.call(mode, name, dict(parameters, item=self.records[title]))
        if kind == "ok":
            self.records[title] = json.loads(value)
            return kind, self.records[title]
        return kind, value

    def attach(self, mode, section, field, content=b"abc", name="added.txt", title="Files"):
        params = {"name": name, "content": base64.b64encode(content).decode(), "sectionId": section, "fieldId": field}
        return self.save(mode, title, "ItemsFilesAttach", {"file_params": params})

    def delete(self, mode, section, field):
        return self.save(mode, "Files", "ItemsFilesDelete", {"section_id": section, "field_id": field})

    def replace(self, mode, title, content, name="new.pdf"):
        return self.save(mode, title, "ItemsFilesReplaceDocument",
                         {"doc_params": {"name": name, "content": base64.b64encode(content).decode()}})

    def file_of(self, record, section, field):
        return next(f for f in record["files"] if f["sectionId"] == section and f["fieldId"] == field)

    # The request log.
    def requests(self):
        return self.server.requests()

    def clear_requests(self):
        self.server.clear_requests()

    def uploads(self):
        return [r for r in self.requests() if r["method"] == "POST" and r["path"] == "/api/v3/file"]

    def saves(self):
        return [r for r in self.requests() if r["method"] == "PATCH" and r["path"].endswith("/items")]

    def assert_nothing_written(self):
        self.assertEqual(self.uploads(), [])
        self.assertEqual(self.saves(), [])

    def assert_invalid(self, outcome, message):
        self.assertEqual(outcome, ("error", {"name": "InvalidConfiguration", "message": INVALID + message}))

    # ItemsFilesRead.
    def test_read(self):
        cfg = self.start["files"]["Demo Vault/Files/cfg"]
        for mode in MODES:
            self.clear_requests()
            self.assertEqual(self.read(mode, "Files", cfg), ("ok", "[0,127,255]"), mode)
            # A file with a signing key comes from the item's own route.
            self.assertEqual([r["path"] for r in self.requests() if "/file/" in r["path"]],
                             [f"/api/v2/file/{self.vault}/{self.start['items']['Demo Vault/Files']}/{cfg}"])
            readme = self.read(mode, "Readme", self.start["files"]["Demo Vault/Readme/document"])
            self.assertEqual(readme, ("ok", "[104,101,108,108,111,10]"))
            self.assert_invalid(self.read(mode, "Files", "nosuchfile"), "document not found in item")
            self.assertEqual(self.read(mode, "Old Login", cfg),
                             ("error", {"name": "ItemApi", "message": "item is not in an active state"}))
            self.assert_invalid(self.read(mode, "Files", cfg, item_id="../x"),
                                "the provided ID is not in a valid format")

    def test_read_of_an_empty_file(self):
        for mode in MODES:
            kind, record = self.attach(mode, "Empty", "empty-" + mode, content=b"")
            self.assertEqual(kind, "ok", record)
            file_id = self.file_of(record, "Empty", "empty-" + mode)["attributes"]["id"]
            self.assertEqual(self.read(mode, "Files", file_id), ("ok", "[]"))

    # ItemsFilesAttach.
    def test_attach_to_a_new_section(self):
        for mode in MODES:
            self.clear_requests()
            section, field = "new-" + mode, "added-" + mode
            kind, record = self.attach(mode, section, field, content=bytes([1, 0, 255]))
            self.assertEqual(kind, "ok", record)
            self.assertEqual(record["sections"][-1], {"id": section, "title": ""})
            added = self.file_of(record, section, field)
            self.assertEqual(added["attributes"]["name"], "added.txt")
            self.assertEqual(added["attributes"]["size"], 3)
            self.assertEqual(self.read(mode, "Files", added["attributes"]["id"]), ("ok", "[1,0,255]"))
            # The upload carries the sealed bytes (3 + 16), the save one PATCH.
            self.assertEqual([u["bodySize"] for u in self.uploads()], [19])
            self.assertEqual(len(self.saves()), 1)

    def test_attach_to_attachments_appends_at_its_end(self):
        for mode in MODES:
            kind, record = self.attach(mode, "Attachments", "more-" + mode)
            self.assertEqual(kind, "ok", record)
            in_section = [f["fieldId"] for f in record["files"] if f["sectionId"] == "Attachments"]
            self.assertEqual(in_section[0], "cfg")
            self.assertEqual(in_section[-1], "more-" + mode)
            self.assertEqual([s["id"] for s in record["sections"]].count("Attachments"), 1)

    def test_attach_with_a_field_id_used_anywhere_uploads_nothing(self):
        for mode in MODES:
            for section in ("Attachments", "elsewhere-" + mode):
                for field in ("cfg", "note"):
                    self.clear_requests()
                    self.assert_invalid(self.attach(mode, section, field),
                                        "field or file with provided field/section ID already exists")
                    self.assert_nothing_written()

    def test_upload_limits_and_rate_limiting(self):
        for mode in MODES:
            self.clear_requests()
            self.assertEqual(self.attach(mode, "Big", "big-" + mode, name=""),
                             ("error", {"name": "ItemApi", "message": "cannot upload files without a name"}))
            self.assert_nothing_written()
            self.server.post_test_route("/test/store/fault", {"route": "UploadFile", "status": 429})
            kind, error = self.attach(mode, "Limited", "limited-" + mode)
            self.assertEqual((kind, error["name"]), ("error", "RateLimitExceeded"), error)
            self.assertEqual(len(self.uploads()), 1)
            self.assertEqual(self.saves(), [])
        self.clear_requests()
        too_big = self.attach("sync", "Big", "big", content=bytes(50_000_001))
        self.assertEqual(too_big, ("error", {"name": "ItemApi",
                                             "message": "cannot upload or download files larger than 50MB"}))
        self.assert_nothing_written()

    # ItemsFilesDelete.
    def test_delete(self):
        for mode in MODES:
            self.clear_requests()
            self.assert_invalid(self.delete(mode, "Attachments", "note"),
                                "no file field found with given section and field IDs")
            self.assert_invalid(self.delete(mode, "nosuch", "cfg"), "no section found with given section ID")
            self.assert_nothing_written()

            section = "trash-" + mode
            for field in ("one", "two"):
                self.assertEqual(self.attach(mode, section, field + "-" + mode)[0], "ok")
            for field in ("one", "two"):
                kind, record = self.delete(mode, section, field + "-" + mode)
                self.assertEqual(kind, "ok", record)
            self.assertEqual([f for f in record["files"] if f["sectionId"] == section], [])
            self.assertIn({"id": section, "title": ""}, record["sections"])

    # ItemsFilesReplaceDocument.
    def test_replace_document_on_a_login_sends_nothing(self):
        login = dict(self.fixture_record("Login", "Login"), version=99, title="stale")
        for mode in MODES:
            self.clear_requests()
            outcome = self.call(mode, "ItemsFilesReplaceDocument",
                                {"item": login, "doc_params": {"name": "d.pdf", "content": [1]}})
            self.assert_invalid(outcome, "only Document items can have their document replaced")
            self.assertEqual(self.requests(), [])

    def test_replace_document(self):
        kind, record = self.replace("sync", "Blank Document", b"first")
        self.assertEqual(kind, "ok", record)
        self.assertEqual((record["document"]["name"], record["document"]["size"]), ("new.pdf", 5))
        self.assertEqual(self.read("sync", "Blank Document", record["document"]["id"]),
                         ("ok", "[102,105,114,115,116]"))
        old_id = self.records["Readme"]["document"]["id"]
        kind, record = self.replace("polled", "Readme", b"\x00", name="readme-2.txt")
        self.assertEqual(kind, "ok", record)
        self.assertNotEqual(record["document"]["id"], old_id)
        self.assertEqual(self.read("polled", "Readme", record["document"]["id"]), ("ok", "[0]"))
        self.assert_invalid(self.read("polled", "Readme", old_id), "document not found in item")

    # The unchanged check.
    def test_a_stale_record_is_refused_before_any_write(self):
        for mode in MODES:
            for change in ({"updatedAt": "2024-05-01T10:00:01Z"}, {"version": 0}):
                self.clear_requests()
                files = dict(self.records["Files"], **change)
                readme = dict(self.records["Readme"], **change)
                outcomes = [
                    self.call(mode, "ItemsFilesAttach",
                              {"item": files, "file_params": {"name": "x", "content": [1], "sectionId": "s",
                                                              "fieldId": "stale"}}),
                    self.call(mode, "ItemsFilesDelete", {"item": files, "section_id": "Attachments",
                                                         "field_id": "cfg"}),
                    self.call(mode, "ItemsFilesReplaceDocument",
                              {"item": readme, "doc_params": {"name": "x", "content": [1]}}),
                ]
                for outcome in outcomes:
                    self.assert_invalid(outcome, "cannot update items through other functions than Items.Put")
                self.assert_nothing_written()


if __name__ == "__main__":
    unittest.main()
