"""Runs scripts/build on a small project of one program."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"

PROJECT = {
    # A package that every machine that builds has, so that nothing is installed.
    "scripts/packages.txt": "# What the project needs.\ncmake\n",
    "CMakePresets.json": """{"version": 6, "configurePresets": [
        {"name": "release", "generator": "Ninja", "binaryDir": "${sourceDir}/build/${presetName}"}]}""",
    # Globbing makes every build check the folder first, which Ninja announces.
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(Small LANGUAGES C)
file(GLOB sources CONFIGURE_DEPENDS *.c)
add_executable(small ${sources})
""",
    "small.c": "int main(void) { return 0; }\n",
}


class BuildScript(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        for name, text in PROJECT.items():
            (self.root / name).parent.mkdir(parents=True, exist_ok=True)
            (self.root / name).write_text(text)
        for script in ["build", "setup"]:
            shutil.copy(SCRIPTS / script, self.root / "scripts")

    def build(self, *targets):
        result = subprocess.run([self.root / "scripts/build", *targets], capture_output=True, text=True,
                                env={**os.environ, "CMAKE_BUILD_PARALLEL_LEVEL": "1"})
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def test_a_build_with_nothing_to_do_is_silent(self):
        self.assertIn("Linking C executable small", self.build().stderr)
        for targets in [[], ["small"]]:
            with self.subTest(targets):
                result = self.build(*targets)
                self.assertEqual((result.stdout, result.stderr), ("", ""))

    def test_work_and_failures_are_still_shown(self):
        self.build()
        (self.root / "small.c").write_text("int main(void) { return 1; }\n")
        self.assertIn("Building C object", self.build().stderr)
        (self.root / "small.c").write_text("int main(void) { return }\n")
        result = subprocess.run([self.root / "scripts/build"], capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("small.c", result.stderr)


if __name__ == "__main__":
    unittest.main()
