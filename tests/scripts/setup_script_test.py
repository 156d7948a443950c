"""Runs scripts/setup against stand-ins for dpkg-query and apt-get, which record what they are asked to install."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "setup"

# What the stand-in dpkg-query reports: the state, the package and what it provides, as the real one's format gives.
INSTALLED = "\n".join([
    "installed\tcmake\t",
    "installed\tnodejs\tnodejs-dev, nodejs-doc (= 20.1), npm",
    "config-files\tclang-tidy\t",
    "installed\tapt\tapt-transport-https (= 2.6.1)",
])

APT_GET = """#!/bin/sh
echo "$@" >> "$RECORD"
"""


class SetupScript(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        (self.root / "scripts").mkdir()
        shutil.copy(SCRIPT, self.root / "scripts")
        bin_dir = self.root / "bin"
        bin_dir.mkdir()
        stand_ins = {
            "dpkg-query": f"#!/bin/sh\ncat <<'LIST'\n{INSTALLED}\nLIST\n",
            "apt-get": APT_GET,
            "sudo": '#!/bin/sh\nexec "$@"\n',
        }
        for name, text in stand_ins.items():
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        self.record = self.root / "apt-get.txt"
        self.env = {**os.environ, "PATH": f"{bin_dir}:{os.environ['PATH']}", "RECORD": str(self.record)}

    def setup_with(self, wanted):
        (self.root / "scripts" / "packages.txt").write_text("# The packages.\n\n" + "\n".join(wanted) + "\n")
        result = subprocess.run([self.root / "scripts" / "setup"], capture_output=True, text=True, env=self.env)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.record.read_text().splitlines() if self.record.exists() else []

    def test_only_what_is_neither_installed_nor_provided_is_installed(self):
        # npm comes with the installed Node.js, and asking apt for Debian's would fail; a package whose files were
        # removed, with only its configuration left, is missing.
        calls = self.setup_with(["cmake", "npm", "apt-transport-https", "clang-tidy", "xvfb"])
        self.assertEqual(calls[0], "update -q")
        self.assertEqual(calls[1].split()[-2:], ["clang-tidy", "xvfb"])
        self.assertEqual(len(calls), 2)

    def test_nothing_missing_asks_apt_for_nothing(self):
        self.assertEqual(self.setup_with(["cmake", "npm", "nodejs-doc"]), [])


if __name__ == "__main__":
    unittest.main()
