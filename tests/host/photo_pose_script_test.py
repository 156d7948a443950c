"""Plays the script of docs/posing.md that poses a figure from a photo, with the engine's own tracker, on a render of
the starter library's base body standing at ease, arms down, that the tracker's tests keep. Arguments: the program,
that document, and the render. Skips without the networks that the build makes."""

import os
import pathlib
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM, DOCUMENT, STANDING = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
MODELS = PROGRAM.parent.parent / "share/kuvo3/models/tracking"
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from png_pictures import read_png  # noqa: E402

OPTIONS = ["run", "--editor", "--screen", "1600x1000", "--dpi", "96"]


def documented_script():
    text = DOCUMENT.read_text()
    return re.search(r"answering the file picker.*?```json\n(.*?)```", text, re.S).group(1)


def picture_rows(path):
    """The rows of an 8-bit RGB or RGBA picture, top first, each a list of (r, g, b)."""
    return read_png(pathlib.Path(path))[2]


def skin(rows, boxes):
    """How many pixels of those boxes, (left, top, right, bottom), have the warm colour of the mannequin, not the yellow
    of the selection's frame."""
    return sum(1 for left, top, right, bottom in boxes for row in rows[top:bottom] for r, g, b in row[left:right]
               if r > b + 40 and b > 90)


class PhotoPoseScript(unittest.TestCase):
    def setUp(self):
        if not (MODELS / "pose_detector.onnx").is_file():
            self.skipTest(f"no networks in {MODELS}")
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        # The script names the render by its place in the checkout, from which the document runs it.
        self.renders = self.folder / "tests/platform/tracking/renders"
        self.renders.mkdir(parents=True)
        shutil.copy(STANDING, self.renders / STANDING.name)

    def test_the_documented_script_poses_the_figure_and_repeats_exactly(self):
        script = documented_script()
        runs = []
        for name in ["first", "second"]:
            folder = self.folder / name
            folder.mkdir()
            (folder / "tests").symlink_to(self.folder / "tests")
            result = subprocess.run([PROGRAM, *OPTIONS, "-"], input=script, capture_output=True, text=True,
                                    cwd=folder, timeout=1800)
            self.assertEqual(result.returncode, 0, result.stderr[-3000:])
            self.assertIn("Capturing pictures of 360 by 640", result.stderr)
            self.assertNotRegex(result.stderr, r"\.\d{3} (error|critical) ")
            runs.append((result.stdout, (folder / "out/posed.png").read_bytes()))
        self.assertEqual(runs[0][0], runs[1][0], "both runs print the same")
        self.assertEqual(runs[0][1], runs[1][1], "both runs draw the same figure")

        # At rest the mannequin holds its arms out level, towards the picture's top left and bottom right, where this
        # test looks at its forearms; posed from the photo, they hang by its sides.
        arms = [(660, 310, 740, 350), (920, 400, 1000, 440)]
        rest, posed = picture_rows(self.folder / "first/out/rest.png"), picture_rows(self.folder / "first/out/posed.png")
        self.assertGreater(skin(rest, arms), 500, "the arms at rest are where this test looks")
        self.assertLess(skin(posed, arms), 50, "the arms are no longer held out")

    def test_a_run_that_is_sent_sigterm_while_the_tracker_works_ends_at_once_and_takes_its_data_folder(self):
        lines = documented_script().splitlines()
        # Capture goes on for ever once the photo is in use.
        script = "\n".join(lines[:lines.index('{"tap": "使用照片"}') + 1] + ['{"frames": 1000000}'])
        temporary = self.folder / "temporary"
        temporary.mkdir()
        # Whoever starts the program may have the signal blocked, which it would inherit.
        run = subprocess.Popen([PROGRAM, *OPTIONS, "-"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, cwd=self.folder,
                               env={**os.environ, "TMPDIR": str(temporary)},
                               preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM}))
        self.addCleanup(run.stderr.close)
        self.addCleanup(lambda: run.poll() is None and run.kill())
        run.stdin.write(script)
        run.stdin.close()
        deadline, heard = time.monotonic() + 600, ""
        while "Capturing pictures of 360 by 640" not in heard:
            self.assertLess(time.monotonic(), deadline, heard[-3000:])
            self.assertIsNone(run.poll(), heard[-3000:])
            if select.select([run.stderr], [], [], 1)[0]:
                heard += run.stderr.readline()
        time.sleep(2)
        run.send_signal(signal.SIGTERM)
        try:
            status = run.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.fail("the run did not end within 15 s of SIGTERM")
        self.assertEqual(status, -signal.SIGTERM)
        self.assertEqual(list(temporary.iterdir()), [], "the temporary data folder has gone")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
