"""The demo's invocations against the shipped library (TEV_SDK_CORE_LIB), and
the demo script itself."""

import json
import os
import re
import subprocess
import sys
import unittest

import demo
import tev_sdk

DEMO = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "demo.py")
LETTERS = "ABCDEFGHJKLMNPQRTUVWXYZabcdefghijkmnopqrstuvwxyz"
DIGITS = "2346789"
SYMBOLS = "!@.-_*"


def library_path():
    return os.environ["TEV_SDK_CORE_LIB"]


def invocation_titled(start):
    for title, text in demo.INVOCATIONS:
        if title.startswith(start):
            return text
    raise KeyError(start)


class DemoInvocationsTest(unittest.TestCase):
    """The demo's invocations, through the shipped library."""

    @classmethod
    def setUpClass(cls):
        cls.lib = tev_sdk.load_library(library_path())

    def password(self, text):
        result = json.loads(self.lib.invoke_sync(text))
        self.assertEqual(list(result), ["password"])
        self.assertIsInstance(result["password"], str)
        return result["password"]

    def test_random_password_has_the_asked_sets(self):
        for _ in range(20):
            password = self.password(invocation_titled("random"))
            self.assertEqual(len(password), 20)
            self.assertTrue(set(password) <= set(LETTERS + DIGITS + SYMBOLS), password)
            self.assertTrue(set(password) & set(DIGITS), password)
            self.assertTrue(set(password) & set(SYMBOLS), password)

    def test_memorable_password_is_four_words_one_capitalised(self):
        for _ in range(20):
            words = self.password(invocation_titled("memorable")).split("-")
            self.assertEqual(len(words), 4, words)
            self.assertTrue(all(re.fullmatch(r"[a-z]+|[A-Z]+", word) for word in words), words)
            self.assertEqual(sum(word.isupper() for word in words), 1, words)

    def test_pin_is_six_digits(self):
        password = self.password(invocation_titled("PIN"))
        self.assertRegex(password, r"^[0-9]{6}$")

    def test_good_reference_gives_the_empty_text(self):
        self.assertEqual(self.lib.invoke_sync(demo.validate_secret_reference(demo.GOOD_REFERENCE)), "")

    def test_bad_reference_is_a_parsing_error(self):
        with self.assertRaises(tev_sdk.SdkError) as raised:
            self.lib.invoke_sync(demo.validate_secret_reference(demo.BAD_REFERENCE))
        error = json.loads(raised.exception.msg)
        self.assertEqual(error["name"], "ParsingSecretReference")
        self.assertTrue(
            error["message"].startswith(
                "the secret reference could not be parsed: secret reference has invalid format"),
            error["message"])

    def test_out_of_range_recipe_is_invalid_configuration(self):
        with self.assertRaises(tev_sdk.SdkError) as raised:
            self.lib.invoke_sync(demo.generate_password("Pin", {"length": 3}))
        self.assertEqual(
            json.loads(raised.exception.msg),
            {"name": "InvalidConfiguration",
             "message": "invalid user input: encountered the following errors: "
                        "PIN length must be between 4 and 12"})


class DemoScriptTest(unittest.TestCase):
    def run_demo(self, *arguments):
        return subprocess.run([sys.executable, DEMO, *arguments], capture_output=True, text=True, timeout=60)

    def test_prints_every_invocation_and_exits_zero(self):
        run = self.run_demo(library_path())
        self.assertEqual(run.returncode, 0, run.stderr)
        for _, text in demo.INVOCATIONS:
            self.assertIn("sent:     " + text, run.stdout)
        self.assertEqual(run.stdout.count("received: ") + run.stdout.count("error:    "), len(demo.INVOCATIONS))

    def test_signs_in_resolves_the_demo_secret_and_releases_the_client(self):
        run = self.run_demo(library_path(), os.environ["TEV_TEST_SERVER"])
        self.assertEqual(run.returncode, 0, run.stderr + run.stdout)
        self.assertRegex(run.stdout, r"\nsigned in to https://localhost:\d+ as client 0\n")
        sent = json.dumps({"invocation": {"clientId": 0, "parameters": {
            "name": "SecretsResolve", "parameters": {"secret_reference": demo.GOOD_REFERENCE}}}})
        self.assertIn("sent:     " + sent + "\n" + 'received: "p\\"a\\\\ss\\nword"\n', run.stdout)
        self.assertIn("\nreleased client 0\n", run.stdout)

    def test_a_library_that_cannot_be_loaded_exits_non_zero(self):
        run = self.run_demo(os.path.join(os.path.dirname(DEMO), "no-such-library.so"))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("cannot load", run.stderr)


if __name__ == "__main__":
    unittest.main()
