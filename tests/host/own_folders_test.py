"""Runs the heaviest programs of the suite as a person would, with a home of their own, and holds them to the folders
that are theirs: the home's data, cache and pictures folders, the folder that they are run in, and the temporary
folder. Arguments: the program, and the source folder.

The checkout and the home that the tests were started with are left as they were, and what a person takes out to
share is written as the umask lets others read it, while the data folder and the log are closed to them."""

import os
import pathlib
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from virtual_display import start_display  # noqa: E402

PROGRAM, SOURCE = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
FIGURE = '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}'


def listing(folder):
    """Every path under a folder, with its size and time of change."""
    if not folder.exists():
        return {}
    return {path: (path.lstat().st_size, path.lstat().st_mtime_ns) for path in folder.rglob("*")}


def checkout_state():
    """What git sees of the checkout, ignored files included; nothing outside a git checkout."""
    if not (SOURCE / ".git").exists() or not shutil.which("git"):
        return None
    return subprocess.run(["git", "status", "--porcelain", "--ignored", "--untracked-files=all", "--", ".",
                           ":!build"], cwd=SOURCE, capture_output=True, text=True, check=True).stdout


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


class OwnFolders(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root, True)
        self.home, self.work = self.root / "home", self.root / "work"
        self.home.mkdir()
        self.work.mkdir()
        self.environment = {key: value for key, value in os.environ.items()
                            if not key.startswith("XDG_") or key == "XDG_RUNTIME_DIR"}
        self.environment |= {"HOME": str(self.home)}
        outer = pathlib.Path(os.environ["HOME"])
        self.outer_folders = [outer / ".local/share/kuvo3", outer / ".cache/kuvo3", outer / "Pictures/Kuvo3"]
        self.outer_before, self.checkout_before = self.outer_state(), checkout_state()
        self.old_umask = os.umask(0o022)
        self.addCleanup(os.umask, self.old_umask)

    def outer_state(self):
        """The folders of the home that the tests were started with where the program would write."""
        return {folder: listing(folder) for folder in self.outer_folders}

    def kuvo3(self, *arguments, script=None):
        result = subprocess.run([PROGRAM, *arguments], input=script, capture_output=True, text=True, cwd=self.work,
                                env=self.environment, timeout=600)
        self.assertEqual(result.returncode, 0, result.stderr[-3000:])

    def edit_and_export(self):
        """The editor in a window: a page, a figure, and F12, until its eight pictures are written."""
        environment = {**self.environment, "DISPLAY": start_display(self, 1920, 1200)}
        script = "\n".join(['{"frames": 90}', '{"tap": {"label": "1:1", "nth": 1}}', '{"frames": 60}', FIGURE,
                            '{"frames": 60}', '{"key": {"code": "F12", "down": true}}',
                            '{"key": {"code": "F12", "down": false}}', '{"frames": 30}']) + "\n"
        editor = subprocess.Popen([PROGRAM, "edit", "--screen", "1600x1000", "--dpi", "96", "-"], cwd=self.work,
                                  env=environment, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.addCleanup(editor.kill)
        editor.stdin.write(script)
        editor.stdin.close()
        pictures = self.home / "Pictures" / "Kuvo3"
        deadline = time.monotonic() + 300
        while len(list(pictures.glob("*.png"))) < 8:
            self.assertIsNone(editor.poll(), editor.stderr.read() if editor.poll() is not None else "")
            self.assertLess(time.monotonic(), deadline, "the editor wrote no pictures")
            time.sleep(0.5)
        time.sleep(1)
        editor.send_signal(signal.SIGTERM)
        self.assertIn(editor.wait(timeout=60), (0, 128 + signal.SIGTERM))
        editor.stderr.close()
        return sorted(pictures.glob("*.png"))

    def test_the_heaviest_programs_keep_to_their_folders(self):
        examples = SOURCE / "examples"
        self.kuvo3("run", "--quiet", "--screen", "1600x1000", str(examples / "first-scene.jsonl"))
        self.kuvo3("run", "--quiet", "--editor", "--screen", "1600x1000", "--dpi", "96",
                   str(examples / "editor-taps.jsonl"))
        self.kuvo3("run", "--quiet", "--data", str(self.work / "data"), "-", script=FIGURE + '\n{"frames": 5}\n')
        exported = self.edit_and_export() if shutil.which("Xvfb") else []

        self.assertEqual(checkout_state(), self.checkout_before, "the programs changed the checkout")
        self.assertEqual(self.outer_state(), self.outer_before, "the programs wrote into the home they were started in")
        # Of the home, only the folders that the desktop names for an application's data, caches and pictures.
        allowed = [self.home / ".local/share/kuvo3", self.home / ".cache/kuvo3", self.home / "Pictures/Kuvo3"]
        strays = [path for path in listing(self.home)
                  if not any(path == folder or folder in path.parents or path in folder.parents for folder in allowed)]
        self.assertEqual(strays, [], "written into the home outside the folders of the program")

        # What a person takes out is theirs to share, as the umask says; what the program keeps is closed.
        for picture in [self.work / "out" / "first-scene.png", self.work / "out" / "editor-taps.png", *exported]:
            with self.subTest(picture.name):
                self.assertEqual(mode(picture), 0o644)
        if exported:
            data = self.home / ".local/share/kuvo3/data"
            self.assertEqual(mode(data.parent), 0o700)
            self.assertEqual(mode(data), 0o700)
            self.assertEqual(mode(data / "kuvo3.log"), 0o600)
            # The GL driver writes its shader cache itself, as the umask says, inside folders closed to others.
            kept = [path for path in data.rglob("*") if path.is_file() and "mesa_shader_cache" not in path.parts]
            self.assertNotEqual(kept, [])
            self.assertEqual([path for path in kept if mode(path) & 0o077], [], "files of the data folder left open")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
