"""Opens `kuvo3 edit` on a virtual display and clicks the editor with a real mouse. Argument: the program.

A click at the place that the `ui` step gives must do what a `tap` step on the same label does, a close of a window
whose work has unsaved changes asks first, and a window that another program destroys ends the program as a close
does. Nothing waits for a span of time: each screen is taken once it stands still, as the shared window helper takes
it."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from editor_window import EditorWindow, PATIENCE, close_window, elements  # noqa: E402
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1600, 1000
# The start screen's categories show at once; the area under them holds the first category's templates once the
# library has answered, which may be many frames later.
CATEGORIES, TEMPLATES = "角色", "officialAssetArea"


def all_buttons(dump):
    return [e for e in elements(dump) if e["kind"] == "CommonButton" and e["label"]]


def reading_order(dump, label):
    """The matches of a label as the tap step counts them: top to bottom, then left to right."""
    same = [b for b in all_buttons(dump) if b["label"] == label]
    return sorted(same, key=lambda b: (-round(b["rect"][1] + b["rect"][3] / 2), b["rect"][0] + b["rect"][2] / 2))


def state(dump):
    """What a person sees of each element: where it is aside."""
    seen = []

    def walk(element, depth):
        seen.append((depth, element["name"], element["kind"], element["label"], element["on"], element["interactable"]))
        # The message line echoes a click on a clock of its own, which depends on when the click landed.
        if any(child["name"] == "commandField" for child in element["children"]):
            return
        for child in element["children"]:
            walk(child, depth + 1)

    for element in dump["elements"]:
        walk(element, 0)
    return seen


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class EditWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.environment = {**os.environ, "DISPLAY": start_display(self, 1920, 1200)}

    def open(self, name):
        return EditorWindow(self, PROGRAM, self.folder, self.environment, (WIDTH, HEIGHT), self.folder / name / "data",
                            name)

    def settled(self, window, name):
        """The screen once the program has started whole, it stands still and its message line has nothing more to say:
        the first page's layers, the library's categories and the first category's templates show, and two
        descriptions one after the other are the same. What a click sets going, an echo on the message line among it,
        has run its course by then."""
        previous = [None]

        def still(path):
            dump = json.loads(path.read_text())
            names = {e["name"] for e in elements(dump)}
            assert {"GridMask", CATEGORIES} <= names, f"{name}: the program is still starting"
            assert [e for e in elements(dump) if e["name"] == TEMPLATES and e["children"]], \
                f"{name}: the library has not answered yet"
            earlier, previous[0] = previous[0], state(dump)
            assert earlier == previous[0], f"{name}: the screen still changes"
            assert not [e for e in elements(dump) if e["name"] == "commandField" and e["label"]], \
                f"{name}: the message line still speaks"
            return dump

        return window.until(f"{window.name} {name}.json", still)

    def test_a_click_with_the_mouse_does_what_a_tap_does(self):
        clicked = self.open("click")
        before = self.settled(clicked, "before")
        # The bar of menus runs along the top of the window; a switch of it shows at once that it was clicked.
        menus = [b for b in all_buttons(before) if b["rect"][1] + b["rect"][3] > HEIGHT * 0.9]
        switches = [b for b in menus if b["on"] is False and b["interactable"]]
        self.assertTrue(switches, f"the bar of menus shows no switch: {[b['label'] for b in menus]}")
        target = switches[0]
        nth = reading_order(before, target["label"]).index(target) + 1
        x, y, width, height = target["rect"]
        # The window counts rows from the top, the screen from the bottom.
        clicked.click((x + width / 2, HEIGHT - (y + height / 2)))
        after_click = self.settled(clicked, "after")

        tapped = self.open("tap")
        self.assertEqual(state(self.settled(tapped, "before")), state(before), "the two runs start alike")
        tapped.step(json.dumps({"tap": {"label": target["label"], "nth": nth}}, ensure_ascii=False))
        after_tap = self.settled(tapped, "after")

        self.assertNotEqual(state(before), state(after_click), f"the click on {target['label']} changed nothing")
        self.assertEqual(state(after_click), state(after_tap))

    def test_a_window_destroyed_by_another_program_ends_it_as_a_close_does(self):
        # The figure keeps the page drawing new pictures, each a request on the window once it is gone.
        running = self.open("destroyed")
        running.step('{"frames": 10}\n{"tap": {"label": "16:9", "nth": 1}}\n{"frames": 30}\n'
                     '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}\n'
                     '{"await": "SceneSnapshot"}')
        running.look()
        # XDestroyWindow, as a task bar or a tool that ends windows does; not the close button's polite request.
        subprocess.run(["xdotool", "windowclose", running.window], env=self.environment, check=True, timeout=30)
        self.assertEqual(running.process.wait(timeout=PATIENCE), 0, running.err.read_text())
        self.assertNotIn("X Error", running.err.read_text(), "the display's error ended the program")

    def test_a_close_with_unsaved_work_asks_first_and_ends_the_program_once_it_is_answered(self):
        untouched = self.open("untouched")
        self.settled(untouched, "started")
        self.assertEqual(untouched.close(), 0, "with nothing unsaved the window closes at once")

        window = self.open("unsaved")
        window.step('{"frames": 10}\n{"tap": {"label": "16:9", "nth": 1}}\n{"frames": 30}\n'
                    '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}\n'
                    '{"await": "SceneSnapshot"}')
        window.look()
        close_window(self.environment["DISPLAY"], int(window.window))
        window.click_label("取消")
        window.until("kept.json", lambda path: self.assertIn("已取消退出，作品保持原样", window.told()))
        self.assertIsNone(window.process.poll(), "取消 keeps the program and the work")
        self.assertFalse(window.buttons("不保存", window.look()), "the question is gone")
        self.assertEqual(window.close("不保存"), 0, window.err.read_text())


unittest.main(argv=sys.argv[:1])
