"""Runs the README's commands as written, in a fresh clone of the repository, as a newcomer would.

Argument: the source folder, a git checkout. Its committed state is cloned; changes not yet committed are not seen.

The clone sits in a temporary home folder, so that `~` in a command stays inside it, and has no display, so that
`scripts/run` draws its picture. It builds once, for the first command, and the compiler cache makes that quick. Every
command that the README prints is either run here or named below with the reason it is not, so a command added to the
README without being tried fails this test. The command blocks of the documents in docs/ are run the same way.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from png_pictures import strokes_unlike  # noqa: E402

SOURCE = pathlib.Path(sys.argv[1])
PICTURE = "docs/images/editor.png"

# What each command that is run must leave, beside its exit status of 0: a file in the clone, and text in its output.
RUN = {
    "scripts/run run --help": (None, '"screenshot"'),
    "scripts/run": ("out/first-scene.png", "The picture is at"),
    "scripts/run run --quiet --screen 1000x1000 examples/posing.jsonl": ("out/posing.png", ""),
    "scripts/editor-picture": ("docs/images/editor.png", "docs/images/editor.png"),
    "scripts/run run --quiet --editor --screen 1600x1000 --dpi 96 examples/editor-taps.jsonl": ("out/editor-taps.png", ""),
    "scripts/install ~/opt/kuvo3": ("~/opt/kuvo3/include/kuvo3/kuvo3.h", "Kuvo3 is installed in"),
    # The C host, built against that installation alone.
    'cmake -S examples/c_host -B examples/c_host/build -G Ninja -DCMAKE_PREFIX_PATH="$HOME/opt/kuvo3" && '
    "cmake --build examples/c_host/build && examples/c_host/build/c_host": (None, "sent 2 commands"),
}
NOT_RUN = {
    "scripts/test": "it runs every test, this one among them",
    "scripts/run edit": "it opens a window, which the window tests drive under Xvfb",
    "scripts/run run SCRIPT": "a form, run above with the README's own example",
    "scripts/run run --editor SCRIPT": "a form, run above by scripts/editor-picture",
    "javac": "the Java host is built and run from the same installation by the installed hosts' test",
    "java": "the Java host is built and run from the same installation by the installed hosts' test",
}


# The documents' command blocks are marked `sh`; a block without its language that starts like one hides a command.
COMMAND_START = re.compile(r"^(scripts/|build/|\./|contact_sheet|make_library|kuvo3 )")


def documents_commands(folder):
    """Each command of the `sh` blocks of the documents in that folder, its continued lines joined, by document."""
    commands, unmarked = [], []
    for document in sorted(folder.glob("*.md")):
        for language, block in re.findall(r"^```(\w*)\n(.*?)^```$", document.read_text(), re.MULTILINE | re.DOTALL):
            lines = block.replace("\\\n", " ").splitlines()
            if language == "sh":
                commands += [(document.name, re.sub(r"\s+", " ", line).strip()) for line in lines if line.strip()]
            elif not language and lines and COMMAND_START.match(lines[0]):
                unmarked.append(f"{document.name}: {lines[0]}")
    return commands, unmarked


def readme_commands(text):
    """The commands of the README's shell blocks, without their comments, then those quoted in its prose."""
    commands = []
    for block in re.findall(r"^```sh\n(.*?)^```$", text, re.MULTILINE | re.DOTALL):
        commands += [re.sub(r"\s+# .*$", "", line) for line in block.splitlines() if line.strip()]
    commands += re.findall(r"`(scripts/[^`]*)`", text)
    return list(dict.fromkeys(commands))


def not_run_because(command):
    return NOT_RUN.get(command) or NOT_RUN.get(command.split()[0])


@unittest.skipUnless((SOURCE / ".git").exists() and shutil.which("git"), "the source is not a git checkout")
class ReadmeCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(tempfile.mkdtemp())
        cls.clone = cls.home / "kuvo3"
        subprocess.run(["git", "clone", "--quiet", SOURCE, cls.clone], check=True)
        # The compiler cache is the user's, wherever the temporary home would put it.
        cache = subprocess.run(["ccache", "-k", "cache_dir"], capture_output=True, text=True).stdout.strip()
        cls.environment = {key: value for key, value in os.environ.items()
                           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "CCACHE_DIR")}
        cls.environment |= {"HOME": str(cls.home), **({"CCACHE_DIR": cache} if cache else {})}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.home)

    def expand(self, path):
        return pathlib.Path(str(path).replace("~", str(self.home), 1)) if str(path).startswith("~") \
            else self.clone / path

    def test_every_command_of_the_readme_runs_as_written(self):
        commands = readme_commands((self.clone / "README.md").read_text())
        unknown = [command for command in commands if command not in RUN and not not_run_because(command)]
        self.assertEqual(unknown, [], "commands of the README that this test neither runs nor gives a reason for")
        self.assertEqual([command for command in RUN if command not in commands], [],
                         "commands run here that the README no longer prints")
        for command, (made, said) in RUN.items():
            with self.subTest(command):
                result = subprocess.run(["bash", "-c", command], cwd=self.clone, env=self.environment,
                                        capture_output=True, text=True, timeout=1200)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(said, result.stdout + result.stderr)
                if made:
                    self.assertTrue(self.expand(made).is_file(), made)
        # What they write into the clone is ignored, and the README's picture of the editor comes out as committed, up
        # to the driver's rounding, which scripts/editor-picture leaves the committed picture for: a change to what the
        # editor shows is committed with the picture drawn again.
        self.assertEqual(self.strokes_unlike_the_committed_picture(), [],
                         f"{PICTURE} is stale: draw it again with scripts/editor-picture")
        changed = subprocess.run(["git", "status", "--porcelain"], cwd=self.clone, capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        self.assertEqual(changed, [], "left changed in the clone; a stale docs/images/editor.png is drawn again by "
                                      "scripts/editor-picture")

    def test_the_documents_commands_run_as_written_after_the_readmes(self):
        """After `scripts/run`, as the README starts, every command that a document shows runs in the clone, and what
        it writes stays out of what git keeps."""
        commands, unmarked = documents_commands(self.clone / "docs")
        self.assertEqual(unmarked, [], "command blocks not marked sh, which this test would not run")
        self.assertNotEqual(commands, [])
        built = subprocess.run(["scripts/build", "kuvo3_program", "library"], cwd=self.clone, env=self.environment,
                               capture_output=True, text=True, timeout=1200)
        self.assertEqual(built.returncode, 0, built.stderr)
        for document, command in commands:
            with self.subTest(f"{document}: {command}"):
                result = subprocess.run(["bash", "-c", command], cwd=self.clone, env=self.environment,
                                        capture_output=True, text=True, timeout=1200)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        changed = subprocess.run(["git", "status", "--porcelain"], cwd=self.clone, capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        self.assertEqual(changed, [], "left changed in the clone by the documents' commands")

    def strokes_unlike_the_committed_picture(self):
        """The pixels of the picture drawn in the clone that differ from the committed one beyond the driver's
        rounding."""
        committed = self.home / "committed.png"
        committed.write_bytes(subprocess.run(["git", "show", f"HEAD:{PICTURE}"], cwd=self.clone, capture_output=True,
                                             check=True).stdout)
        return strokes_unlike(self.clone / PICTURE, committed)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
