"""Opens `kuvo3 edit` on a virtual display, frames a new work by dragging its view with a real mouse, saves it into the
first entry of the save panel, quits, starts again on the same folder and opens that entry: the save says what it
wrote, the entry is in 1.artwork, and the view comes back as it was framed. Argument: the program."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from editor_window import elements, wait_for  # noqa: E402
from png_pictures import read_png  # noqa: E402
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1600, 1000
# The view between the rows of menus, right of the left bar and left of the save panel.
VIEW = (200, 110, 1150, 760)


def view_difference(a, b):
    """The share of sampled pixels of the view that differ between two screenshots."""
    rows = [read_png(path)[2] for path in (a, b)]
    samples = [(x, y) for y in range(VIEW[1], VIEW[3], 5) for x in range(VIEW[0], VIEW[2], 5)]
    return sum(rows[0][y][x] != rows[1][y][x] for x, y in samples) / len(samples)


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class SaveWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.environment = {**os.environ, "DISPLAY": start_display(self, WIDTH, HEIGHT)}
        self.shots = 0

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.environment, check=True, timeout=30)

    def start(self, name, steps):
        out = open(self.folder / f"{name}.out", "w")
        self.addCleanup(out.close)
        process = subprocess.Popen(
            [PROGRAM, "edit", "--quiet", "--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "96", "--data",
             str(self.folder / "data"), "-"],
            cwd=self.folder, env=self.environment, stdin=subprocess.PIPE, stdout=out, stderr=subprocess.DEVNULL,
            text=True)
        self.addCleanup(process.stdin.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        self.process = process
        self.step(steps)
        self.window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                                     capture_output=True, text=True, timeout=60).stdout.split()[0]

    def step(self, lines):
        self.process.stdin.write(lines)
        self.process.stdin.flush()

    def after(self, kind, frames=30):
        """A screenshot or a description of the screen, written `frames` frames after what the mouse did last."""
        self.shots += 1
        name = f"{self.shots}.{'png' if kind == 'screenshot' else 'json'}"
        self.step(f'{{"frames": {frames}}}\n{{"{kind}": "{name}"}}\n')
        return wait_for(self.folder / name, self.process)

    def click(self, label):
        """Clicks the button that shows that label, once the screen shows it."""
        for _ in range(20):
            dump = json.loads(self.after("ui", frames=5).read_text())
            found = [e for e in elements(dump) if e["label"] == label and e.get("interactable")]
            if found:
                x, y, width, height = found[0]["rect"]
                self.xdotool("mousemove", "--window", self.window, str(round(x + width / 2)),
                             str(round(HEIGHT - y - height / 2)))
                time.sleep(0.2)
                self.xdotool("click", "1")
                return
        raise AssertionError(f"no button {label} shows")

    def shown(self, name):
        dump = json.loads(self.after("ui", frames=10).read_text())
        return [e["label"] for e in elements(dump) if e["name"] == name]

    def test_a_work_framed_by_dragging_its_view_is_saved_and_reopens_in_that_view(self):
        self.start("first", '{"frames": 10}\n{"tap": {"label": "16:9", "nth": 1}}\n{"frames": 75}\n'
                   '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}\n'
                   # The desktop editor selects her on her arrival; let go of, she leaves the top row to the work's
                   # own menu, where 保存读取 is.
                   '{"frames": 120}\n{"send": "UnSelectObject", "with": {"object": -1}}\n{"frames": 10}\n')
        before = self.after("screenshot")
        # Round the figure with the left button, then the wheel in towards her.
        self.xdotool("mousemove", "--window", self.window, "1150", "300")
        self.xdotool("mousedown", "1")
        for i in range(1, 13):
            self.xdotool("mousemove", "--window", self.window, str(1150 + 10 * i), str(300 + 3 * i))
            time.sleep(0.03)
        self.xdotool("mouseup", "1")
        self.xdotool("mousemove", "--window", self.window, "800", "450")
        for _ in range(4):
            self.xdotool("click", "4")
        framed = self.after("screenshot", frames=90)
        self.assertGreater(view_difference(before, framed), 0.2, "the drag and the wheel moved the view")

        self.click("保存读取")
        self.click("存档_01")
        self.click("保存")
        told = self.shown("commandField")
        self.assertIn("已保存：作品 1 › 片段_01 › 3D_01 › 存档_01", told, "the save says what it wrote")
        self.assertTrue(any(line.startswith("已保存 存档_01") for line in self.shown("outcomeLine")))
        saved = (self.folder / "data" / "kuvolab_archives").iterdir()
        self.assertEqual(sorted(path.name for path in saved), ["1.artwork"], "no empty artwork is left behind")
        self.process.terminate()
        self.process.wait(timeout=60)

        self.start("second", '{"frames": 10}\n')
        self.click("保存读取")
        self.click("存档_01")
        self.click("读取")
        self.after("ui", frames=120)
        self.click("关闭")
        reopened = self.after("screenshot", frames=60)
        self.assertLess(view_difference(framed, reopened), 0.05, "the view comes back as it was framed")


unittest.main(argv=sys.argv[:1])
