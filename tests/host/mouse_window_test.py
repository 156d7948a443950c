"""Opens `kuvo3 edit` on a virtual display and works it with a real mouse and keyboard. Argument: the program.

The wheel zooms about the point under the pointer, a right-drag pans the view by the pointer's own distance, and
Ctrl+Z and Ctrl+Shift+Z take a selection back and bring it again. A click on the ring at a selected figure's feet puts
the gizmo on her, and a drag of the gizmo carries her across the floor.

The test never waits for a span of time. After each thing that the mouse or the keyboard does, it has the program run
a frame and describe its screen: once that description is written, the program has taken in what was done. What that
sets going, it waits for by taking pictures until one shows it, up to a deadline that only a hung program reaches."""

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
from editor_window import PATIENCE, wait_for  # noqa: E402
from png_pictures import read_png  # noqa: E402
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1200, 800
# The steps before the mouse acts: a new work with the mannequin in it. A new work is seen through camera 1, which
# stands close enough that, in a window this small, her feet fall under the export line; the camera is stood where the
# free view starts, so that the whole of her shows before and after the wheel takes the view in. The desktop editor
# selects her on her arrival, and she is let go of again, so that the mouse's own selection is what the tests try.
START = """{"frames": 10}
{"tap": {"label": "16:9", "nth": 1}}
{"frames": 75}
{"ui": "tips.json"}
{"send": "EditChannelBoxNode", "with": {"operType": "SetCurValue", "optIndex": 2, "cAxis": "MoveX", "optValue": -2.238}}
{"send": "EditChannelBoxNode", "with": {"operType": "SetCurValue", "optIndex": 2, "cAxis": "MoveY", "optValue": 2.457}}
{"send": "EditChannelBoxNode", "with": {"operType": "SetCurValue", "optIndex": 2, "cAxis": "MoveZ", "optValue": 5.585}}
{"send": "EditChannelBoxNode", "with": {"operType": "SetCurValue", "optIndex": 2, "cAxis": "RotateX", "optValue": 15.396}}
{"send": "EditChannelBoxNode", "with": {"operType": "SetCurValue", "optIndex": 2, "cAxis": "RotateY", "optValue": 158.168}}
{"send": "UnSelectObject", "with": {"object": -1}}
{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}
{"frames": 120}
{"send": "UnSelectObject", "with": {"object": -1}}
{"frames": 10}
{"screenshot": "start.png"}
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


def ring_around(path, x, bottom):
    """Where the white ring around a figure's feet is, in pixels from the top left: its leftmost and rightmost points,
    in a box about the lowest row of her skin, centred on `x`. The grid's lines are grey; only the ring is this bright."""
    _, _, rows = read_png(path)
    found = [(column, y) for y in range(bottom - 40, bottom + 40) for column in range(round(x) - 150, round(x) + 150)
             if min(rows[y][column]) > 235]
    assert len(found) > 20, f"no ring shows at her feet in {path.name}"
    left, right = min(column for column, _ in found), max(column for column, _ in found)
    middle = lambda side: sum(y for column, y in found if column == side) / sum(column == side for column, _ in found)
    return (left, middle(left)), (right, middle(right))


def yellow_near(path, point):
    """Whether the picture is yellow within a few pixels of the point."""
    _, _, rows = read_png(path)
    return any(r > 180 and g > 180 and b < 110 for y in range(round(point[1]) - 3, round(point[1]) + 4)
               for r, g, b in rows[y][point[0] - 3:point[0] + 4])


def camera_places(path):
    """The places and turns of the cameras, the view's among them, in each scene tree that the program wrote, first to
    last. A new work is seen through camera 1, not the scene's first camera."""
    trees = [json.loads(line) for line in path.read_text().splitlines() if '"SceneSnapshot"' in line]
    return [{node["name"]: (node["root"]["position"], node["root"]["rotation"])
             for node in tree["payload"]["root"]["nodes"] if node["type"] == "Camera"} for tree in trees]


def labels(element, found):
    found.append((element["name"], element["label"]))
    for child in element["children"]:
        labels(child, found)
    return found


def shown(path):
    """The labels of the buttons that a `ui` step wrote."""
    dump = json.loads(path.read_text())
    return {label for element in dump["elements"] for name, label in labels(element, []) if label}


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class MouseWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.display = start_display(self, 1600, 1000)
        self.environment = {**os.environ, "DISPLAY": self.display}
        self.seen = 0

    def keep_screenshots(self):
        if folder := os.environ.get("KUVO3_SCREENSHOTS"):
            for name in ("start", "zoomed", "panned", "middle", "selected", "ring", "moved"):
                if (self.folder / f"{name}.png").exists():
                    shutil.copy(self.folder / f"{name}.png", pathlib.Path(folder) / f"mouse {name}.png")

    def xdotool(self, *arguments):
        """Does that with the mouse or the keys, and returns once the program has taken it in."""
        # xdotool returns once the X server has passed the events on; the frame that the next step asks for reads them.
        subprocess.run(["xdotool", *arguments], env=self.environment, check=True, timeout=30)
        self.seen += 1
        self.after(f"seen {self.seen}.json")

    def open_editor(self):
        """Starts `kuvo3 edit` on the first steps; returns the process and its window."""
        out = open(self.folder / "edit.out", "w")
        err = open(self.folder / "edit.err", "w")
        self.addCleanup(out.close)
        self.addCleanup(err.close)
        process = subprocess.Popen(
            [PROGRAM, "edit", "--quiet", "--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "96", "--data",
             str(self.folder / "data"), "-"],
            cwd=self.folder, env=self.environment, stdin=subprocess.PIPE, stdout=out, stderr=err, text=True)
        self.addCleanup(self.keep_screenshots)
        self.addCleanup(process.stdin.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        self.process = process
        self.step(START)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                                capture_output=True, text=True, timeout=60).stdout.split()[0]
        return process, window

    def step(self, lines):
        self.process.stdin.write(lines)
        self.process.stdin.flush()

    def after(self, name, frames=1):
        """The file of that name, written `frames` frames after what the mouse did last: a screenshot for a .png, a
        description of the screen for a .json."""
        kind = "screenshot" if name.endswith(".png") else "ui"
        self.step(f'{{"frames": {frames}}}\n{{"{kind}": "{name}"}}\n')
        return wait_for(self.folder / name, self.process)

    def until(self, name, shows):
        """Takes pictures, or descriptions, of the screen until `shows` finds in one what it waits for, and returns
        what it found; `shows` raises AssertionError while it is not there yet, and at the deadline that is raised."""
        deadline = time.monotonic() + PATIENCE
        while True:
            path = self.after(name)
            try:
                return shows(path)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
            path.unlink()

    def click(self, window, at):
        self.xdotool("mousemove", "--window", window, str(at[0]), str(at[1]))
        # Down and up at once, a quick click: the program takes the press in one frame and the release in the next.
        self.xdotool("click", "1")

    def drag(self, window, button, start, by, steps=10):
        """Presses the button at `start`, moves the pointer by `by` in even steps and lets go."""
        self.xdotool("mousemove", "--window", window, str(start[0]), str(start[1]))
        self.xdotool("mousedown", "--window", window, button)
        for step in range(1, steps + 1):
            self.xdotool("mousemove", "--window", window, str(round(start[0] + by[0] * step / steps)),
                         str(round(start[1] + by[1] * step / steps)))
        self.xdotool("mouseup", "--window", window, button)

    def test_the_wheel_zooms_about_the_pointer_and_a_right_or_middle_drag_pans_by_its_distance(self):
        process, window = self.open_editor()

        # On the first start the message line tells how the mouse and the keys move the view, once the start screen
        # has given way to it, before the figure's download has the line say so instead.
        start_ui = json.loads(wait_for(self.folder / "tips.json", process).read_text())
        told = [label for element in start_ui["elements"] for name, label in labels(element, [])
                if name == "commandField"]
        self.assertTrue(any("滚轮" in text or "拖动" in text or "Ctrl+Z" in text for text in told), told)

        x, y, top, bottom = figure_place(wait_for(self.folder / "start.png", process))
        # The pointer over her chest: the wheel zooms about the point of her that it shows.
        pointer = (round(x), round(top + (bottom - top) / 3))
        self.xdotool("mousemove", "--window", window, str(pointer[0]), str(pointer[1]))
        self.xdotool("click", "4")
        self.xdotool("click", "4")
        expected = 1 / 0.85 ** 2

        def zoomed_in(path):
            found = figure_place(path)
            scale = (found[3] - found[2]) / (bottom - top)
            self.assertAlmostEqual(scale, expected, delta=0.08, msg="two notches in")
            return found, scale

        zoomed, scale = self.until("zoomed.png", zoomed_in)
        for before, after, at in zip((x, y), zoomed, pointer):
            self.assertAlmostEqual(after - at, (before - at) * scale, delta=6,
                                   msg=f"the figure grows about the pointer at {pointer}: {zoomed} from {x, y}")

        def panned_by(start, by):
            def panned(path):
                found = figure_place(path)
                # The pointer holds the front of her chest; the rest of her lies a little deeper and moves a little
                # less (her feet, seen from above, a tenth less).
                for before, after, distance in zip(start, found, by):
                    self.assertAlmostEqual(after - before, distance, delta=2 + 0.1 * abs(distance),
                                           msg=f"panned from {start} to {found}")
                return found
            return panned

        # A right-drag of 180 pixels to the right and 90 up takes her along by as much. (Up, so that her feet stay
        # clear of the picture panel, which in a window this narrow stands above the bottom menu at the right.)
        self.drag(window, "3", pointer, (180, -90), steps=9)
        panned = self.until("panned.png", panned_by(zoomed, (180, -90, -90, -90)))
        # A middle-drag pans as the right one does: 120 pixels back to the left and 60 down.
        pointer = (round(panned[0]), round(panned[2] + (panned[3] - panned[2]) / 3))
        self.drag(window, "2", pointer, (-120, 60), steps=6)
        panned = self.until("middle.png", panned_by(panned, (-120, 60, 60, 60)))

        # A click on her selects her, which shows the row of what can be done to a figure; the keys undo and redo it.
        chest = (round(panned[0]), round(panned[2] + (panned[3] - panned[2]) / 3))
        self.click(window, chest)
        figure_row = "替换角色"
        self.until("clicked.json", lambda path: self.assertIn(figure_row, shown(path), "the click selected her"))
        self.xdotool("key", "--window", window, "ctrl+z")
        self.until("undone.json", lambda path: self.assertNotIn(figure_row, shown(path), "Ctrl+Z"))
        self.xdotool("key", "--window", window, "ctrl+shift+z")
        self.until("redone.json", lambda path: self.assertIn(figure_row, shown(path), "Ctrl+Shift+Z"))

    def test_a_click_on_the_ring_at_her_feet_puts_the_gizmo_on_her_and_its_drag_moves_her(self):
        process, window = self.open_editor()
        x, _, top, bottom = figure_place(wait_for(self.folder / "start.png", process))
        self.click(window, (round(x), round(top + (bottom - top) / 3)))

        # Selected, she stands in a white ring; a click on its band, not on her, puts the gizmo on her root.
        selected = self.folder / "selected.png"
        left, right = self.until(selected.name, lambda path: ring_around(path, x, bottom))
        self.assertFalse(yellow_near(selected, left), "the ring is white until it is chosen")
        self.click(window, (left[0] + 1, round(left[1])))
        self.until("ring.png", lambda path: self.assertTrue(yellow_near(path, left) and yellow_near(path, right),
                                                            "the ring turns yellow while it is held"))

        # The gizmo's middle sits on her root, in the ring's middle: a drag from there carries her along the floor, and
        # the view stays where it was.
        middle = (round((left[0] + right[0]) / 2), round((left[1] + right[1]) / 2))
        self.step('{"send": "SceneSnapshot"}\n{"await": "SceneSnapshot"}\n')
        self.after("before the drag.json")
        before = camera_places(self.folder / "edit.out")[-1]
        self.drag(window, "1", middle, (160, 0))

        def carried(path):
            found = figure_place(path)
            self.assertAlmostEqual(found[0] - x, 160, delta=25, msg=f"she went from {x} to {found[0]}")
            return found

        moved = self.until("moved.png", carried)
        self.assertAlmostEqual(moved[3], bottom, delta=8, msg="her feet stay on the floor")
        self.step('{"send": "SceneSnapshot"}\n{"await": "SceneSnapshot"}\n')
        self.after("done.json")
        self.assertEqual(camera_places(self.folder / "edit.out")[-1], before, "the view stayed where it was")


unittest.main(argv=sys.argv[:1])
