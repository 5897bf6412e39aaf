"""scripts/check-tsan-list against this build: the real list passes, a list
that leaves out a program that starts threads fails naming it, and a list
naming no test program fails naming that."""

import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(TOP, "scripts", "check-tsan-list")
LIST = os.path.join(TOP, ".ci", "tsan-tests")
BUILD = os.environ["TEV_BUILD_DIR"]


def listed():
    with open(LIST) as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def check(names):
    with tempfile.NamedTemporaryFile("w", suffix=".list", delete=False) as f:
        f.write("# a list made by the test\n" + "".join(n + "\n" for n in names))
    try:
        run = subprocess.run([sys.executable, CHECK, BUILD, f.name], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr
    finally:
        os.unlink(f.name)


class TsanList(unittest.TestCase):
    def test_the_real_list_passes(self):
        code, out = check(listed())
        self.assertEqual(code, 0, out)

    def test_a_threaded_program_left_out_fails(self):
        # Leaving out a gtest binary and a test another command runs.
        names = listed()
        for left_out in ("tev_async_test", "hosts.python"):
            with self.subTest(left_out=left_out):
                self.assertIn(left_out, names)
                code, out = check([n for n in names if n != left_out])
                self.assertEqual(code, 1, out)
                self.assertIn(f"{left_out} can start threads", out)
                self.assertIn(f"add the line `{left_out}`", out)

    def test_a_name_of_no_test_program_fails(self):
        code, out = check(listed() + ["tev_no_such_test"])
        self.assertEqual(code, 1, out)
        self.assertIn("tev_no_such_test is listed", out)


if __name__ == "__main__":
    unittest.main()
