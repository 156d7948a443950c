"""Opens `kuvo3 edit` on a virtual display and works it with a real mouse and keyboard. Argument: the program.

The wheel zooms about the point under the pointer, a right-drag pans the view by the pointer's own distance, and
Ctrl+Z and Ctrl+Shift+Z take a selection back and bring it again."""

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
from png_pictures import read_png  # noqa: E402
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1200, 800
# Each picture is taken this many frames after the one before. The mouse acts at the start of the wait, once the
# test has read the picture before, which takes a few seconds.
GAP = 900

SCRIPT = f"""{{"frames": 10}}
{{"tap": {{"label": "16:9", "nth": 1}}}}
{{"frames": 30}}
{{"send": "AddActor", "with": {{"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}}}
{{"frames": 120}}
{{"ui": "start.json"}}
{{"screenshot": "start.png"}}
{{"frames": {GAP}}}
{{"screenshot": "zoomed.png"}}
{{"frames": {GAP}}}
{{"screenshot": "panned.png"}}
{{"frames": {GAP}}}
{{"ui": "clicked.json"}}
{{"frames": 300}}
{{"ui": "undone.json"}}
{{"frames": 300}}
{{"ui": "redone.json"}}
"""


# The part of the window where only the view shows: right of the left bar and the orientation cube, left of the
# right bar, between the rows of menus.
VIEW = (360, 110, 1110, 690)


def figure_place(path):
    """Where the figure's skin is, in pixels from the top left: the middle of its area, and its top and bottom rows.
    Skin is warm and bright, unlike the grey floor, the white grid and the blue bones. The light's thin yellow lines
    blend into the floor in shades that pass for skin, so only pixels whose neighbours are all skin count."""
    _, _, rows = read_png(path)
    skin = set()
    for y in range(VIEW[1], VIEW[3]):
        row = rows[y]
        for x in range(VIEW[0], VIEW[2]):
            r, g, b = row[x]
            if r > 130 and 0.6 * r < g < 0.9 * r and 0.55 * r < b < 0.78 * r:
                skin.add((x, y))
    inner = [(x, y) for x, y in skin
             if all((x + dx, y + dy) in skin for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
    assert len(inner) > 200, f"no figure shows in {path.name}"
    ys = [y for _, y in inner]
    return sum(x for x, _ in inner) / len(inner), sum(ys) / len(ys), min(ys), max(ys)


def labels(element, found):
    found.append((element["name"], element["label"]))
    for child in element["children"]:
        labels(child, found)
    return found


def shown(path):
    """The labels of the buttons that a `ui` step wrote."""
    dump = json.loads(path.read_text())
    return {label for element in dump["elements"] for name, label in labels(element, []) if label}


def wait_for(path, process, seconds=120):
    deadline = time.monotonic() + seconds
    while not path.exists() or path.stat().st_size == 0:
        if process.poll() is not None:
            raise AssertionError(f"kuvo3 edit ended with {process.returncode}")
        if time.monotonic() > deadline:
            raise AssertionError(f"{path.name} was not written")
        time.sleep(0.05)
    time.sleep(0.3)  # Written whole by then.
    return path


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class MouseWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.display = start_display(self, 1600, 1000)
        self.environment = {**os.environ, "DISPLAY": self.display}

    def keep_screenshots(self):
        if folder := os.environ.get("KUVO3_SCREENSHOTS"):
            for name in ("start", "zoomed", "panned"):
                if (self.folder / f"{name}.png").exists():
                    shutil.copy(self.folder / f"{name}.png", pathlib.Path(folder) / f"mouse {name}.png")

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=self.environment, check=True, timeout=30)

    def test_the_wheel_zooms_about_the_pointer_and_a_right_drag_pans_by_its_distance(self):
        (self.folder / "script.txt").write_text(SCRIPT)
        out = open(self.folder / "edit.out", "w")
        err = open(self.folder / "edit.err", "w")
        self.addCleanup(out.close)
        self.addCleanup(err.close)
        process = subprocess.Popen(
            [PROGRAM, "edit", "--quiet", "--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "96", "--data",
             str(self.folder / "data"), "script.txt"],
            cwd=self.folder, env=self.environment, stdout=out, stderr=err)
        self.addCleanup(self.keep_screenshots)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                                capture_output=True, text=True, timeout=60).stdout.split()[0]

        # On the first start the message line tells how the mouse and the keys move the view.
        start_ui = json.loads(wait_for(self.folder / "start.json", process).read_text())
        told = [label for element in start_ui["elements"] for name, label in labels(element, [])
                if name == "commandField"]
        self.assertTrue(any("滚轮" in text or "拖动" in text or "Ctrl+Z" in text for text in told), told)

        x, y, top, bottom = figure_place(wait_for(self.folder / "start.png", process))
        # The pointer over her chest: the wheel zooms about the point of her that it shows.
        pointer = (round(x), round(top + (bottom - top) / 3))
        self.xdotool("mousemove", "--window", window, str(pointer[0]), str(pointer[1]))
        time.sleep(0.3)
        self.xdotool("click", "4")
        time.sleep(0.2)
        self.xdotool("click", "4")
        zoomed = figure_place(wait_for(self.folder / "zoomed.png", process))
        scale = (zoomed[3] - zoomed[2]) / (bottom - top)
        self.assertAlmostEqual(scale, 1 / 0.85 ** 2, delta=0.08, msg="two notches in")
        for before, after, at in zip((x, y), zoomed, pointer):
            self.assertAlmostEqual(after - at, (before - at) * scale, delta=6,
                                   msg=f"the figure grows about the pointer at {pointer}: {zoomed} from {x, y}")

        # A right-drag of 180 pixels to the right and 90 down takes her along by as much.
        self.xdotool("mousedown", "--window", window, "3")
        for step in range(1, 10):
            self.xdotool("mousemove", "--window", window, str(pointer[0] + 20 * step), str(pointer[1] + 10 * step))
            time.sleep(0.05)
        self.xdotool("mouseup", "--window", window, "3")
        panned = figure_place(wait_for(self.folder / "panned.png", process))
        # The pointer holds the front of her chest; the rest of her lies a little deeper and moves a little less.
        for before, after, by in zip(zoomed, panned, (180, 90, 90, 90)):
            self.assertAlmostEqual(after - before, by, delta=2 + 0.06 * by, msg=f"panned from {zoomed} to {panned}")

        # A click on her selects her, which shows the row of what can be done to a figure; the keys undo and redo it.
        chest = (round(panned[0]), round(panned[2] + (panned[3] - panned[2]) / 3))
        self.xdotool("mousemove", "--window", window, str(chest[0]), str(chest[1]))
        time.sleep(0.2)
        self.xdotool("click", "1")
        figure_row = "替换角色"
        self.assertIn(figure_row, shown(wait_for(self.folder / "clicked.json", process)), "the click selected her")
        self.xdotool("key", "--window", window, "ctrl+z")
        self.assertNotIn(figure_row, shown(wait_for(self.folder / "undone.json", process)), "Ctrl+Z")
        self.xdotool("key", "--window", window, "ctrl+shift+z")
        self.assertIn(figure_row, shown(wait_for(self.folder / "redone.json", process)), "Ctrl+Shift+Z")


unittest.main(argv=sys.argv[:1])
