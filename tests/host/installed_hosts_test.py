"""Installs the build and runs the README's C host and Java host against nothing but that installation, with the
README's own commands.

Arguments: the source folder and the build folder.

The commands run in a copy of the scripts and the examples, where build/release is the build under test (built
already, so that building it again does nothing) and the home folder is a temporary one, so that they work as written
and leave nothing behind.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])


def readme_blocks(heading, language):
    """The fenced blocks of that language in the README's section under that heading."""
    text = (SOURCE / "README.md").read_text()
    section = text.split(f"\n## {heading}\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(rf"^```{language}\n(.*?)^```$", section, re.MULTILINE | re.DOTALL)


def shell_lines(block):
    """The commands of a shell block, without their trailing comments."""
    return [re.sub(r"\s+# .*$", "", line) for line in block.splitlines() if line.strip()]


class InstalledHosts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(tempfile.mkdtemp())
        cls.tree = cls.home / "kuvo3-source"
        for example in ["c_host", "java_host"]:
            shutil.copytree(SOURCE / "examples" / example, cls.tree / "examples" / example,
                            ignore=shutil.ignore_patterns("build", "classes"))
        shutil.copytree(SOURCE / "scripts", cls.tree / "scripts")
        (cls.tree / "build").mkdir()
        (cls.tree / "build/release").symlink_to(BUILD.resolve())
        # A fresh machine has Ninja and no make.
        tools = cls.home / "tools"
        tools.mkdir()
        for missing in ["make", "gmake"]:
            (tools / missing).write_text("#!/bin/sh\necho this machine has no make >&2\nexit 127\n")
            (tools / missing).chmod(0o755)
        cls.environment = {**os.environ, "HOME": str(cls.home), "PATH": f"{tools}:{os.environ['PATH']}"}
        # Both sections stand on the installation, which the C section makes first.
        cls.c_commands = shell_lines(readme_blocks("Drive it from C", "sh")[0])
        cls.run_commands(cls.c_commands[:1])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home)

    @classmethod
    def run_commands(cls, commands):
        script = "set -euo pipefail\n" + "\n".join(commands)
        result = subprocess.run(["bash", "-c", script], cwd=cls.tree, env=cls.environment, capture_output=True,
                                text=True)
        if result.returncode != 0:
            raise AssertionError(f"{script}\nfailed with {result.returncode}:\n{result.stdout}{result.stderr}")
        return result.stdout

    def test_the_c_host_builds_and_runs_as_the_readme_says(self):
        self.assertEqual(len(self.c_commands), 2, "install, then build and run the example")
        self.assertRegex(self.run_commands(self.c_commands[1:]), r"Kuvo3 \S+ sent 2 commands and drew 540 by 960")
        # A copy of the sources without its history (an unpacked archive) has no ignore list to hold to.
        inside = subprocess.run(["git", "-C", SOURCE, "rev-parse", "--is-inside-work-tree"], capture_output=True)
        if inside.returncode == 0:
            ignored = subprocess.run(["git", "-C", SOURCE, "check-ignore", "-q", "examples/c_host/build/c_host"])
            self.assertEqual(ignored.returncode, 0, "the example's build folder is ignored")

    def test_the_java_host_compiles_and_runs_as_the_readme_says(self):
        output = self.run_commands(shell_lines(readme_blocks("Drive it from Java", "sh")[0]))
        self.assertEqual(output.splitlines()[-1], "Kuvo3 sent 2 commands")
        self.assertTrue((self.home / "kuvo3-data").is_dir(), "the engine kept its data where the host said")

    def test_the_readme_shows_the_java_host_as_it_is(self):
        blocks = readme_blocks("Drive it from Java", "java")
        self.assertEqual(len(blocks), 2)
        for block in blocks:
            package = re.search(r"^package ([\w.]+);", block, re.MULTILINE).group(1)
            name = re.search(r"^public \w+ (?:\w+ )?(\w+)", block, re.MULTILINE).group(1)
            with self.subTest(name):
                path = SOURCE / "examples/java_host" / package.replace(".", "/") / f"{name}.java"
                self.assertEqual(block, path.read_text())

    def test_an_installation_into_the_checkout_is_refused(self):
        # A clone of its own name in the home folder is where the README once said to install.
        for prefix in [self.tree, self.tree / "kuvo3"]:
            with self.subTest(prefix):
                result = subprocess.run([self.tree / "scripts/install", prefix], cwd=self.home, env=self.environment,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("install into a folder of its own", result.stderr)
                self.assertEqual(sorted(path.name for path in self.tree.iterdir()), ["build", "examples", "scripts"])

    def test_the_bridge_answers_every_thread_and_refuses_what_is_no_command(self):
        # This host checks the bridge's threads and refusals; the JVM checks every call across the bridge.
        installed = self.home / "opt/kuvo3/share/kuvo3/java"
        sources = [*map(str, installed.rglob("*.java")), *map(str, (SOURCE / "tests/host/java").rglob("*.java"))]
        classes = self.home / "checking-classes"
        subprocess.run(["javac", "-d", classes, *sources], check=True)
        result = subprocess.run(["java", "-Xcheck:jni", f"-Djava.library.path={self.home}/opt/kuvo3/lib", "-cp", classes,
                                 "com.kuvo.tools.bridge.VexaMessageBridge", self.home / "checking-data"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


unittest.main(argv=sys.argv[:1])
