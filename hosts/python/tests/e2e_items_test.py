"""The item operations against tev-test-server's demo account
(TEV_TEST_SERVER), each through invoke_sync and through the polled invoke,
with the server's request log for what was sent. Writes go to the vault
"Scratch"; the items of "Demo Vault" are only read, except for the edits of
"Legacy Note"."""

import asyncio
import json
import os
import ssl
import subprocess
import threading
import time
import unittest
import urllib.request

import tev_sdk

from tests.e2e_server import invoke

ID_TEXT = "the provided ID is not in a valid format"
INVALID = "invalid user input: encountered the following errors: "
FILES_TEXT = ("cannot modify files or documents through this function. "
              "Use the functions under items.files instead.")
EMPTY_TAG_TEXT = ("tags list contains one or more empty tags(s); "
                  "tags list contains one or more tags that are entirely spaces or tabs(s)")
REFUSED_TEXT = "item update failed: you don't have the right permissions to execute this request"
REFUSED_SAVE_TEXT = ("you do not have the right permissions to perform this action: "
                     "not sufficient permissions for the item update operation")
STALE_TEXT = "The submitted item is not up to date. Refetch the item and retry the request."


def by_state(active, archived):
    return {"type": "ByState", "content": {"active": active, "archived": archived}}


class ItemsAgainstTheTestServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen([os.environ["TEV_TEST_SERVER"], "--fixture", "demo", "--fixture", "large"],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        cls.start = json.loads(cls.server.stdout.readline())
        os.environ["SSL_CERT_FILE"] = cls.start["caFile"]
        cls.lib = tev_sdk.load_library(os.environ["TEV_SDK_CORE_LIB"])
        config = {"serviceAccountToken": cls.start["serviceAccountToken"], "programmingLanguage": "Python",
                  "sdkVersion": "0.1.0", "integrationName": "Items", "integrationVersion": "1.0",
                  "requestLibraryName": "ctypes", "requestLibraryVersion": "1", "os": "linux",
                  "osVersion": "6.1", "architecture": "x86_64"}
        cls.client = asyncio.run(cls.lib.init_client(json.dumps(config)))
        cls.tls = ssl.create_default_context(cafile=cls.start["caFile"])
        cls.demo = cls.start["vaults"]["Demo Vault"]
        cls.scratch = cls.start["vaults"]["Scratch"]
        cls.items = {key.split("/", 1)[1]: value for key, value in cls.start["items"].items()
                     if key.startswith("Demo Vault/")}

    @classmethod
    def tearDownClass(cls):
        cls.lib.release_client(str(cls.client))
        cls.server.stdin.close()
        cls.server.wait(timeout=30)
        cls.server.stdout.close()

    def setUp(self):
        self.post("/test/store/patch-script", {})

    # Calls.
    def call(self, name, parameters, polled=False):
        """("ok", text) or ("error", {"name","message"})."""
        return invoke(self.lib, self.client, name, parameters, polled)

    def both(self, name, parameters):
        """For operations that change nothing: the same outcome both ways."""
        sync = self.call(name, parameters)
        polled = self.call(name, parameters, polled=True)
        self.assertEqual(sync, polled, name)
        return sync

    def ok(self, name, parameters, polled=False):
        kind, text = self.call(name, parameters, polled)
        self.assertEqual(kind, "ok", text)
        return text

    def error(self, name, parameters, polled=False):
        kind, error = self.call(name, parameters, polled)
        self.assertEqual(kind, "error", error)
        return error

    def invalid_both_ways(self, name, parameters, message):
        """Both ways: InvalidConfiguration with `message`, and no request sent."""
        self.clear_requests()
        want = ("error", {"name": "InvalidConfiguration", "message": INVALID + message})
        self.assertEqual(self.both(name, parameters), want)
        self.assertEqual(self.requests(), [])

    # The test server.
    def post(self, path, body):
        request = urllib.request.Request(self.start["origin"] + path, data=json.dumps(body).encode(), method="POST")
        urllib.request.urlopen(request, context=self.tls).read()

    def requests(self):
        with urllib.request.urlopen(self.start["origin"] + "/test/requests", context=self.tls) as reply:
            return [r for r in json.loads(reply.read()) if "/api/" in r["path"]]

    def clear_requests(self):
        self.post("/test/requests/clear", {})

    # The stored item's details as the server holds them, opened with the vault key.
    def stored_details(self, item_id):
        url = self.start["origin"] + "/test/store/items/" + self.demo + "/" + item_id
        with urllib.request.urlopen(url, context=self.tls) as reply:
            return json.loads(reply.read())["details"]

    def count(self, method, fragment):
        return sum(1 for r in self.requests() if r["method"] == method and fragment in r["path"])

    def refuse(self, item_id, reason):
        self.post("/test/store/patch-script", {"refusals": {item_id: reason}})

    # Helpers of the write tests.
    def params(self, title, vault=None, **extra):
        p = {"category": "Login", "vaultId": vault or self.scratch, "title": title,
             "fields": [{"id": "username", "title": "username", "sectionId": None, "fieldType": "Text",
                         "value": "user-" + title, "details": None}],
             "sections": [], "notes": "note of " + title, "tags": ["t"], "websites": []}
        p.update(extra)
        return p

    def create(self, title, polled=False):
        return json.loads(self.ok("ItemsCreate", {"params": self.params(title)}, polled))

    def listed(self, vault, filters):
        return json.loads(self.ok("ItemsList", {"vault_id": vault, "filters": filters}))

    def titles(self, vault, filters):
        return [o["title"] for o in self.listed(vault, filters)]

    # Ids.
    def test_malformed_ids_give_one_message_and_no_request(self):
        good = self.items["Login"]
        for bad in (good[:25], good + "a", good[:-1] + "A"):
            for name in ("ItemsGet", "ItemsDelete", "ItemsArchive"):
                self.invalid_both_ways(name, {"vault_id": self.demo, "item_id": bad}, ID_TEXT)
                self.invalid_both_ways(name, {"vault_id": bad, "item_id": bad}, ID_TEXT)
            for name in ("ItemsGetAll", "ItemsDeleteAll"):
                self.invalid_both_ways(name, {"vault_id": self.demo, "item_ids": [good, bad]}, ID_TEXT)
            self.invalid_both_ways("ItemsList", {"vault_id": bad, "filters": []}, ID_TEXT)
            self.invalid_both_ways("ItemsCreateAll", {"vault_id": bad, "params": []}, ID_TEXT)

    def test_batch_limits_come_after_the_vault_id_and_before_the_item_ids(self):
        ids = ["%026d" % n for n in range(51)]
        self.invalid_both_ways("ItemsGetAll", {"vault_id": self.demo, "item_ids": ids[:50] + ["BAD"]},
                               "you can only retrieve up to 50 items at once")
        self.invalid_both_ways("ItemsDeleteAll", {"vault_id": self.demo, "item_ids": ids[:50] + ["BAD"]},
                               "you can only delete up to 50 items at once")
        for name in ("ItemsGetAll", "ItemsDeleteAll"):
            self.invalid_both_ways(name, {"vault_id": "BAD", "item_ids": ids + ids[:9]}, ID_TEXT)
            a, b = self.items["Login"], self.items["Notes"]
            self.invalid_both_ways(name, {"vault_id": self.demo, "item_ids": [a, b, a]},
                                   "a duplicate item ID was provided: " + a)

    def test_fifty_ids_proceed_in_one_batch_request(self):
        ids = ["%026d" % n for n in range(50)]
        for name in ("ItemsGetAll", "ItemsDeleteAll"):
            self.clear_requests()
            kind, text = self.call(name, {"vault_id": self.scratch, "item_ids": ids})
            self.assertEqual(kind, "ok", text)
            responses = json.loads(text)["individualResponses"]
            self.assertEqual(len(responses), 50)
            self.assertEqual(self.count("POST", "/items/batch") + self.count("GET", "/items/batch"), 1)
            self.assertEqual(self.count("PATCH", "/items"), 0)

    # Reading.
    def test_get_gives_the_full_record(self):
        kind, text = self.both("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Notes"]})
        self.assertEqual(kind, "ok", text)
        self.assertEqual(text, '{"id":"%s","title":"Notes","category":"SecureNote","vaultId":"%s","fields":[],'
                               '"sections":[],"notes":"demo notes","tags":[],"websites":[],"version":1,'
                               '"files":[],"document":null,"createdAt":"2024-05-01T10:00:00Z",'
                               '"updatedAt":"2024-05-01T10:00:00Z"}' % (self.items["Notes"], self.demo))
        login = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Login"]}))
        self.assertEqual([(f["id"], f["value"]) for f in login["fields"]][:3],
                         [("username", "demo-user"), ("password", 'p"a\\ss\nword'), ("host", "db.example.test")])
        self.assertEqual(login["sections"], [{"id": "server", "title": "Server"}])

    def test_get_of_an_archived_or_deleted_item_is_refused(self):
        for title in ("Old Login", "Gone"):
            self.assertEqual(self.both("ItemsGet", {"vault_id": self.demo, "item_id": self.items[title]}),
                             ("error", {"name": "ItemApi", "message": "item is not in an active state"}))

    def test_get_all_answers_each_id(self):
        unknown = "unknownitem000000000000001"
        kind, text = self.both("ItemsGetAll", {"vault_id": self.demo,
                                               "item_ids": [self.items["Notes"], unknown, self.items["Login"]]})
        self.assertEqual(kind, "ok", text)
        responses = json.loads(text)["individualResponses"]
        notes = self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Notes"]})
        self.assertTrue(text.startswith('{"individualResponses":[{"content":%s,"error":null},'
                                        '{"content":null,"error":{"type":"itemNotFound"}},' % notes), text)
        self.assertEqual(responses[2]["content"]["title"], "Login")
        self.assertEqual(self.both("ItemsGetAll", {"vault_id": self.demo,
                                                   "item_ids": [self.items["Notes"], self.items["Old Login"]]}),
                         ("error", {"name": "ItemApi", "message": "item is not in an active state"}))

    def test_list_filters_by_state_in_service_order(self):
        active = ["Login", "Notes", "Readme", "Files", "Legacy Note", "Odd Login"]
        self.clear_requests()
        self.assertEqual(self.titles(self.demo, []), active)
        self.assertEqual(self.count("GET", "/items/overviews") + self.count("GET", "/items?"), 1)
        self.assertEqual(self.titles(self.demo, [by_state(False, True)]), ["Old Login"])
        self.assertEqual(self.titles(self.demo, [by_state(True, True)]),
                         ["Login", "Notes", "Old Login", "Readme", "Files", "Legacy Note", "Odd Login"])
        self.assertEqual(self.titles(self.demo, [by_state(True, False), by_state(False, True)]), [])
        self.assertEqual(self.titles(self.demo, [by_state(False, False)]), [])
        self.assertEqual(self.both("ItemsList", {"vault_id": self.start["vaults"]["twin"], "filters": []}),
                         ("ok", "[]"))
        kind, text = self.both("ItemsList", {"vault_id": self.demo, "filters": [by_state(False, True)]})
        self.assertEqual(text, '[{"id":"%s","title":"Old Login","category":"Login","vaultId":"%s","websites":[],'
                               '"tags":[],"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z",'
                               '"state":"archived"}]' % (self.items["Old Login"], self.demo))

    # Creating.
    def test_create_stores_the_item_with_the_servers_version(self):
        for polled in (False, True):
            created = self.create("Created %s" % polled, polled)
            self.assertEqual(created["version"], 1)
            self.assertEqual(created["createdAt"], created["updatedAt"])
            self.assertEqual(created["vaultId"], self.scratch)
            fetched = self.ok("ItemsGet", {"vault_id": self.scratch, "item_id": created["id"]})
            self.assertEqual(json.loads(fetched), created)

    def test_create_of_invalid_params_uploads_nothing(self):
        self.clear_requests()
        files = [{"name": "a.txt", "content": [104, 105], "sectionId": "s", "fieldId": "f"}]
        outcome = self.both("ItemsCreate", {"params": self.params("Bad", tags=[""], files=files,
                                                                  sections=[{"id": "s", "title": "S"}])})
        self.assertEqual(outcome, ("error", {"name": "InvalidConfiguration",
                                             "message": INVALID + EMPTY_TAG_TEXT}))
        self.assertEqual(self.requests(), [])

    def test_create_all_checks_before_anything_is_sent(self):
        self.invalid_both_ways("ItemsCreateAll", {"vault_id": "BAD", "params": [self.params("x")] * 101},
                               "you can't create more than 100 items in one batch")
        files = [{"name": "a.txt", "content": [104, 105], "sectionId": "s", "fieldId": "f"}]
        mixed = [self.params("one", files=files, sections=[{"id": "s", "title": "S"}]),
                 self.params("two", vault=self.demo), self.params("three")]
        self.invalid_both_ways("ItemsCreateAll", {"vault_id": self.scratch, "params": mixed},
                               "multiple items can be created at once only within the same vault. one of the "
                               "specified items had an inconsistent vault id")
        self.clear_requests()
        self.assertEqual(self.both("ItemsCreateAll", {"vault_id": self.scratch, "params": []}),
                         ("ok", '{"individualResponses":[]}'))
        self.assertEqual(self.requests(), [])

    def test_create_all_reports_each_item(self):
        for polled in (False, True):
            self.clear_requests()
            batch = [self.params("first"), self.params("second", tags=[""]), self.params("third")]
            text = self.ok("ItemsCreateAll", {"vault_id": self.scratch, "params": batch}, polled)
            responses = json.loads(text)["individualResponses"]
            self.assertEqual(len(responses), 3)
            self.assertEqual(responses[1], {"content": None,
                                            "error": {"type": "internal", "message": "failed to convert to Item"}})
            first, third = responses[0]["content"], responses[2]["content"]
            self.assertEqual((first["title"], third["title"]), ("first", "third"))
            self.assertEqual(first["createdAt"], third["createdAt"])
            self.assertEqual(self.count("PATCH", "/items"), 1)
            for created in (first, third):
                fetched = self.ok("ItemsGet", {"vault_id": self.scratch, "item_id": created["id"]})
                self.assertEqual(json.loads(fetched), created)

    def test_create_all_of_invalid_params_only_sends_nothing(self):
        self.clear_requests()
        text = self.ok("ItemsCreateAll", {"vault_id": self.scratch, "params": [self.params("bad", tags=[""])]})
        self.assertEqual(text, '{"individualResponses":[{"content":null,"error":{"type":"internal",'
                               '"message":"failed to convert to Item"}}]}')
        self.assertEqual(self.requests(), [])

    def test_put_of_a_refused_item_fails(self):
        created = self.create("refusal probe")
        self.refuse(created["id"], 2)
        self.assertEqual(self.error("ItemsPut", {"item": created}),
                         {"name": "ItemApi", "message": REFUSED_SAVE_TEXT})

    def test_a_hundred_items_are_stored_with_one_patch(self):
        batch = [self.params("bulk %03d" % n) for n in range(100)]
        self.listed(self.scratch, [])  # warm: the keys are unlocked
        self.clear_requests()
        responses = json.loads(self.ok("ItemsCreateAll", {"vault_id": self.scratch, "params": batch}))
        self.assertEqual([r["content"]["title"] for r in responses["individualResponses"]],
                         ["bulk %03d" % n for n in range(100)])
        self.assertEqual(self.count("PATCH", "/items"), 1)
        self.assertEqual(len(self.requests()), 2)  # the vault record and the save

    # Replacing.
    def test_put_gathers_the_category_before_the_version(self):
        created = self.create("put checks")
        created["category"] = "SecureNote"
        created["version"] += 1
        self.assertEqual(self.both("ItemsPut", {"item": created}),
                         ("error", {"name": "InvalidConfiguration",
                                    "message": INVALID + "can't update the item's category; " + STALE_TEXT}))

    def test_put_refuses_file_changes_unsupported_fields_and_archived_items(self):
        readme = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Readme"]}))
        readme["document"]["name"] = "renamed.txt"
        self.assertEqual(self.both("ItemsPut", {"item": readme}),
                         ("error", {"name": "InvalidConfiguration", "message": INVALID + FILES_TEXT}))
        odd = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Odd Login"]}))
        kind, error = self.both("ItemsPut", {"item": odd})
        self.assertEqual(error["message"], INVALID + "cannot update item " + self.items["Odd Login"] +
                         ". Editing is not supported for unsupported fields,")
        archived = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Notes"]}))
        archived["id"] = self.items["Old Login"]
        self.assertEqual(self.both("ItemsPut", {"item": archived}),
                         ("error", {"name": "ItemApi", "message": "item is not in an active state"}))

    def test_put_saves_the_edit_and_keeps_unknown_stored_keys(self):
        note = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Legacy Note"]}))
        note["notes"] = "edited"
        note["title"] = "Legacy Note"
        saved = json.loads(self.ok("ItemsPut", {"item": note}))
        self.assertEqual((saved["notes"], saved["version"]), ("edited", note["version"] + 1))
        saves = [r for r in self.requests() if r["method"] == "PATCH"]
        self.assertTrue(saves)
        fetched = json.loads(self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Legacy Note"]}))
        self.assertEqual(fetched, saved)
        # The server's details, opened with the vault key, still hold the key
        # the library does not know, beside the edit.
        details = self.stored_details(self.items["Legacy Note"])
        self.assertEqual((details["notesPlain"], details["futureKey"]), ("edited", {"kept": [1, 2]}))
        # Editing again from the fetched record keeps it too.
        fetched["notes"] = "edited twice"
        again = json.loads(self.ok("ItemsPut", {"item": fetched}, polled=True))
        self.assertEqual(again["notes"], "edited twice")
        details = self.stored_details(self.items["Legacy Note"])
        self.assertEqual((details["notesPlain"], details["futureKey"]), ("edited twice", {"kept": [1, 2]}))

    # Deleting and archiving.
    def test_delete_and_archive(self):
        for polled in (False, True):
            first, second = self.create("to archive"), self.create("to delete")
            for _ in range(2):
                self.assertEqual(self.ok("ItemsArchive", {"vault_id": self.scratch, "item_id": first["id"]},
                                         polled), "")
            self.assertIn("to archive", [o["title"] for o in self.listed(self.scratch, [by_state(False, True)])])
            self.assertEqual(self.ok("ItemsDelete", {"vault_id": self.scratch, "item_id": first["id"]}, polled), "")
            self.assertEqual(self.ok("ItemsDelete", {"vault_id": self.scratch, "item_id": second["id"]}, polled), "")
            for item in (first, second):
                self.assertNotIn(item["id"], [o["id"] for o in self.listed(self.scratch, [by_state(True, True)])])
                self.assertEqual(self.error("ItemsDelete", {"vault_id": self.scratch, "item_id": item["id"]}),
                                 {"name": "ItemApi", "message": "item is not in an active state"})

    def test_a_refused_state_change_fails(self):
        created = self.create("refused")
        self.refuse(created["id"], 2)
        for name in ("ItemsDelete", "ItemsArchive"):
            self.assertEqual(self.error(name, {"vault_id": self.scratch, "item_id": created["id"]}),
                             {"name": "ItemApi", "message": REFUSED_TEXT})
        self.post("/test/store/patch-script", {})
        self.assertEqual(self.ok("ItemsGet", {"vault_id": self.scratch, "item_id": created["id"]}),
                         json.dumps(created, separators=(",", ":")))

    def test_delete_all(self):
        a, b = self.create("delete all a"), self.create("delete all b")
        unknown = "unknownitem000000000000002"
        text = self.ok("ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": [a["id"], unknown, b["id"]]})
        self.assertEqual(json.loads(text), {"individualResponses": {
            a["id"]: {"content": None, "error": None}, b["id"]: {"content": None, "error": None},
            unknown: {"content": None, "error": {"type": "itemNotFound"}}}})
        listed = [o["id"] for o in self.listed(self.scratch, [by_state(True, True)])]
        self.assertNotIn(a["id"], listed)
        self.assertNotIn(b["id"], listed)
        self.clear_requests()
        self.assertEqual(self.ok("ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": [unknown]}, polled=True),
                         '{"individualResponses":{"%s":{"content":null,"error":{"type":"itemNotFound"}}}}' % unknown)
        self.assertEqual(self.ok("ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": []}),
                         '{"individualResponses":{}}')
        self.assertEqual(self.count("PATCH", "/items"), 0)

    def test_delete_all_with_an_archived_item_deletes_nothing(self):
        c, d = self.create("kept c"), self.create("archived d")
        self.ok("ItemsArchive", {"vault_id": self.scratch, "item_id": d["id"]})
        self.assertEqual(self.both("ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": [c["id"], d["id"]]}),
                         ("error", {"name": "ItemApi", "message": "item is not in an active state"}))
        self.assertIn(c["id"], [o["id"] for o in self.listed(self.scratch, [])])

    def test_delete_all_reports_a_refused_item(self):
        e, f = self.create("refused e"), self.create("deleted f")
        self.refuse(e["id"], 4)
        text = self.ok("ItemsDeleteAll", {"vault_id": self.scratch, "item_ids": [e["id"], f["id"]]})
        self.assertEqual(json.loads(text)["individualResponses"],
                         {e["id"]: {"content": None, "error": {"type": "itemStatusIncorrectItemVersion"}},
                          f["id"]: {"content": None, "error": None}})

    # A vault of 5,000 items.
    def test_listing_a_large_vault_is_one_request(self):
        parameters = {"vault_id": self.start["vaults"]["Large"], "filters": []}
        self.ok("ItemsList", parameters)  # warm: keys unlocked, vault key cached
        self.clear_requests()
        began = time.perf_counter()
        listed = json.loads(self.ok("ItemsList", parameters))
        elapsed = time.perf_counter() - began
        self.assertEqual([o["title"] for o in listed], ["Note %04d" % n for n in range(5000)])
        self.assertEqual(len(self.requests()), 1)
        print("\nItemsList of 5,000 items (warm): %.1f ms, one request" % (elapsed * 1000))

    # Many host threads on one client.
    def test_sixteen_threads_mixing_get_and_list(self):
        want_get = self.ok("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Notes"]})
        want_list = self.ok("ItemsList", {"vault_id": self.demo, "filters": [by_state(False, True)]})
        failures = []

        def work(n):
            for i in range(10):
                if (n + i) % 2:
                    outcome = self.call("ItemsGet", {"vault_id": self.demo, "item_id": self.items["Notes"]}, i % 3 == 0)
                    want = want_get
                else:
                    outcome = self.call("ItemsList", {"vault_id": self.demo, "filters": [by_state(False, True)]},
                                        i % 3 == 0)
                    want = want_list
                if outcome != ("ok", want):
                    failures.append(outcome)

        threads = [threading.Thread(target=work, args=(n,)) for n in range(16)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])


if __name__ == "__main__":
    unittest.main()
