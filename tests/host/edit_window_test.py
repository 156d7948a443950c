"""Opens `kuvo3 edit` on a virtual display and clicks the editor with a real mouse. Argument: the program.

A click at the place that the `ui` step gives must do what a `tap` step on the same label does, and a window that
another program destroys ends the program as a close does."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1600, 1000


def buttons(element, found):
    if element["kind"] == "CommonButton" and element["label"]:
        found.append(element)
    for child in element["children"]:
        buttons(child, found)
    return found


def all_buttons(dump):
    return [button for element in dump["elements"] for button in buttons(element, [])]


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


def wait_for(path, process, seconds=60):
    deadline = time.monotonic() + seconds
    while not path.exists() or path.stat().st_size == 0:
        if process.poll() is not None:
            raise AssertionError(f"kuvo3 edit ended with {process.returncode}")
        if time.monotonic() > deadline:
            raise AssertionError(f"{path.name} was not written")
        time.sleep(0.1)
    time.sleep(0.2)  # Written whole by then.
    return json.loads(path.read_text())


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class EditWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.display = start_display(self, 1920, 1200)
        self.environment = {**os.environ, "DISPLAY": self.display}

    def edit(self, name, script):
        (self.folder / f"{name}.txt").write_text(script)
        # Into files: a pipe that nobody reads would stop the program once it is full.
        out = open(self.folder / f"{name}.out", "w")
        self.errors = self.folder / f"{name}.err"
        err = open(self.errors, "w")
        self.addCleanup(out.close)
        self.addCleanup(err.close)
        process = subprocess.Popen(
            [PROGRAM, "edit", "--quiet", "--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "96", "--data",
             str(self.folder / name / "data"), f"{name}.txt"],
            cwd=self.folder, env=self.environment, stdout=out, stderr=err)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process

    def test_a_click_with_the_mouse_does_what_a_tap_does(self):
        clicked = self.edit("click", '{"frames": 90}\n{"ui": "before.json"}\n{"frames": 400}\n{"ui": "after.json"}\n')
        before = wait_for(self.folder / "before.json", clicked)
        # The bar of menus runs along the top of the window; a switch of it shows at once that it was clicked.
        menus = [b for b in all_buttons(before) if b["rect"][1] + b["rect"][3] > HEIGHT * 0.9]
        switches = [b for b in menus if b["on"] is False and b["interactable"]]
        self.assertTrue(switches, f"the bar of menus shows no switch: {[b['label'] for b in menus]}")
        target = switches[0]
        nth = reading_order(before, target["label"]).index(target) + 1
        x, y, width, height = target["rect"]
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        # The window counts rows from the top, the screen from the bottom.
        subprocess.run(["xdotool", "mousemove", "--window", window, str(round(x + width / 2)),
                        str(round(HEIGHT - (y + height / 2))), "click", "1"], env=self.environment, check=True)
        after_click = wait_for(self.folder / "after.json", clicked)

        tap = json.dumps({"tap": {"label": target["label"], "nth": nth}}, ensure_ascii=False)
        # As long after the tap as the click had: the echo of either on the message line has run out by then.
        tapped = self.edit("tap", f'{{"frames": 90}}\n{tap}\n{{"frames": 400}}\n{{"ui": "after_tap.json"}}\n')
        after_tap = wait_for(self.folder / "after_tap.json", tapped)

        self.assertNotEqual(state(before), state(after_click), f"the click on {target['label']} changed nothing")
        self.assertEqual(state(after_click), state(after_tap))

    def test_a_window_destroyed_by_another_program_ends_it_as_a_close_does(self):
        # The figure keeps the page drawing new pictures, each a request on the window once it is gone.
        running = self.edit("destroyed", '{"frames": 10}\n{"tap": {"label": "16:9", "nth": 1}}\n{"frames": 30}\n'
                            '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": '
                            '"$LIBRARY/ch/ch_mannequin.kvb"}}\n{"frames": 30}\n{"ui": "shown.json"}\n')
        wait_for(self.folder / "shown.json", running, seconds=120)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        # XDestroyWindow, as a task bar or a tool that ends windows does; not the close button's polite request.
        subprocess.run(["xdotool", "windowclose", window], env=self.environment, check=True, timeout=30)
        self.assertEqual(running.wait(timeout=120), 0, self.errors.read_text())
        self.assertNotIn("X Error", self.errors.read_text(), "the display's error ended the program")


unittest.main(argv=sys.argv[:1])
