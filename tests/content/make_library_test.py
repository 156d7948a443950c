"""Runs make_library for one item, and for a name that the starter library does not have. Argument: the program."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = sys.argv[1]


class MakeLibrary(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def make(self, text):
        return subprocess.run([PROGRAM, self.folder / "library", text], capture_output=True, text=True, timeout=300)

    def written(self):
        return sorted(str(path.relative_to(self.folder)) for path in self.folder.rglob("*") if path.is_file())

    def test_a_name_makes_the_items_that_contain_it(self):
        result = self.make("pro_cyl")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.written(), ["library/pro/pro_cylinder.kvb"])

    def test_a_name_that_nothing_has_fails_and_writes_nothing(self):
        result = self.make("stool")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('nothing in the starter library has a name that contains "stool"', result.stderr)
        self.assertEqual(self.written(), [])


unittest.main(argv=sys.argv[:1])
