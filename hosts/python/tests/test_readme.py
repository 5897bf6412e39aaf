"""The Python snippets of the READMEs run as written, from the repository root,
against the library the build made at the path they name."""

import os
import re
import subprocess
import sys
import unittest

HOST = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOP = os.path.dirname(os.path.dirname(HOST))
READMES = [os.path.join(TOP, "README.md"), os.path.join(HOST, "README.md")]
LIBRARY = "build/release/ffi/tev-ffi-core/libtev_sdk_core.so"


def snippets(path):
    with open(path, encoding="utf-8") as f:
        return re.findall(r"^```python\n(.*?)^```", f.read(), re.S | re.M)


class ReadmeSnippets(unittest.TestCase):
    def test_snippets_run_as_written(self):
        built = os.environ["TEV_SDK_CORE_LIB"]
        for path in READMES:
            found = snippets(path)
            self.assertTrue(found, f"{path} has no python snippet")
            for code in found:
                with self.subTest(readme=os.path.relpath(path, TOP)):
                    # The snippet names the release build's library. Run from the
                    # release build of this checkout (as in CI) it runs unchanged;
                    # from another build directory that path is swapped for its own.
                    self.assertIn(f'"{LIBRARY}"', code)
                    here = os.path.join(TOP, LIBRARY)
                    if not (os.path.exists(here) and os.path.samefile(here, built)):
                        code = code.replace(LIBRARY, built)
                    env = dict(os.environ, PYTHONPATH=HOST)
                    run = subprocess.run([sys.executable, "-c", code], cwd=TOP,
                                         env=env, capture_output=True, text=True, timeout=60)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    passwords = re.findall(r'^\{"password":"(\d{6})"\}$', run.stdout, re.M)
                    self.assertEqual(len(passwords), code.count("print("), run.stdout)


if __name__ == "__main__":
    unittest.main()
