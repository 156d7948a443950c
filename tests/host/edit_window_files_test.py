"""Opens `kuvo3 edit` on a virtual display, chooses a photo in the desktop's file dialog with a real mouse, and takes
the pictures out with a key and a click. Argument: the program.

The dialog is a stand-in zenity on the PATH, which prints the photo's path as the real one would once a person chose
it. The screenshots and the written pictures are left in KUVO3_SCREENSHOTS when that is set."""

import itertools
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = sys.argv[1]
WIDTH, HEIGHT = 1600, 1000
GUIDES = ["depth", "normal", "region", "actor mask", "pose", "prop", "background"]
MANNEQUIN = '{"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}'
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from editor_window import elements  # noqa: E402
from png_pictures import read_png  # noqa: E402
from virtual_display import start_display  # noqa: E402


def texts(dump):
    return [element["label"] for element in elements(dump) if element["label"]]


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class EditWindowFiles(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.display = start_display(self, 1920, 1200)
        self.bin = self.folder / "bin"
        self.bin.mkdir()
        self.pictures = self.folder / "Pictures"
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY")}
        self.environment = {**environment, "DISPLAY": self.display, "XDG_PICTURES_DIR": str(self.pictures),
                            "PATH": f"{self.bin}:{environment.get('PATH', '/usr/bin:/bin')}"}

    def kuvo3_run(self, script):
        result = subprocess.run([PROGRAM, "run", "--quiet", "-"], input=script, capture_output=True, text=True,
                                cwd=self.folder, timeout=240, env={**self.environment, "DISPLAY": ""})
        self.assertEqual(result.returncode, 0, result.stderr)

    def stand_in_dialog(self, answer):
        dialog = self.bin / "zenity"
        dialog.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{self.folder / 'dialog.args'}'\necho '{answer}'\n")
        dialog.chmod(0o755)

    def step(self, *lines):
        self.editor.stdin.write("".join(line + "\n" for line in lines))
        self.editor.stdin.flush()

    def look(self, name):
        """The screen as the editor describes it, once the steps before have run."""
        path = self.folder / f"{name}.json"
        # Frames for what the last click began, then for the next click to land while they run. A frame takes up to a
        # seventh of a second while capture tracks the photo on a software renderer.
        self.step('{"frames": 30}', f'{{"ui": "{path}"}}', '{"frames": 60}')
        deadline = time.monotonic() + 180
        while not path.exists() or path.stat().st_size == 0:
            if self.editor.poll() is not None:
                self.fail(f"kuvo3 edit ended with {self.editor.returncode}: {self.errors.read_text()[-2000:]}")
            self.assertLess(time.monotonic(), deadline, f"{name}.json was not written")
            time.sleep(0.05)
        # Written whole under another name, then renamed.
        return json.loads(path.read_text())

    def look_until(self, name, shows):
        """The screen as the editor describes it, once `shows` finds there what it waits for; `shows` raises
        AssertionError until then, and at the deadline that is raised."""
        deadline = time.monotonic() + 180
        for attempt in itertools.count():
            dump = self.look(f"{name} {attempt}")
            try:
                shows(dump)
                return dump
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def shoot(self, name):
        path = self.folder / f"{name}.png"
        self.step(f'{{"screenshot": "{path}"}}', '{"frames": 30}')
        deadline = time.monotonic() + 180
        while not path.exists() or path.stat().st_size == 0:
            self.assertLess(time.monotonic(), deadline, f"{name}.png was not written")
            time.sleep(0.05)
        if os.environ.get("KUVO3_SCREENSHOTS"):
            shutil.copy(path, pathlib.Path(os.environ["KUVO3_SCREENSHOTS"]) / f"window {name}.png")
        return read_png(path)[2]

    def pose(self, name):
        """The selected figure's whole pose, as the engine writes it to a file."""
        path = self.folder / f"{name}.pose"
        self.step('{"send": "SaveKuvoPose", "with": {"operTarget": "Pose", "path": "' + str(path) + '"}}',
                  '{"frames": 10}')
        deadline = time.monotonic() + 120
        while not path.exists() or path.stat().st_size == 0:
            self.assertLess(time.monotonic(), deadline, f"{name}.pose was not written")
            time.sleep(0.05)
        time.sleep(0.2)
        return path.read_bytes()

    def window(self):
        return subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=self.environment,
                              capture_output=True, text=True, timeout=30).stdout.split()[0]

    def click(self, dump, label):
        """Clicks with the mouse at the middle of the one button that shows that label."""
        # The button, not the text of its label, which shows the same words.
        matches = [e for e in elements(dump) if (e["label"] == label or e["name"] == label) and e["kind"] != "Text"]
        self.assertEqual(len(matches), 1, f"{label}: {[m['rect'] for m in matches]}")
        x, y, width, height = matches[0]["rect"]
        # The window counts rows from the top, the editor from the bottom.
        subprocess.run(["xdotool", "mousemove", "--window", self.window(), str(round(x + width / 2)),
                        str(round(HEIGHT - (y + height / 2))), "click", "1"], env=self.environment, check=True)

    def written_pictures(self, dump):
        """The folder that the screen says the pictures went to, and the pictures in it."""
        said = [text for text in texts(dump) if text.startswith("已保存 8 张图片到 ")]
        self.assertEqual(len(said), 1, texts(dump))
        folder = pathlib.Path(said[0].removeprefix("已保存 8 张图片到 "))
        return folder, sorted(folder.glob("*.png"))

    def test_a_photo_chosen_in_the_dialog_poses_the_figure_and_the_pictures_go_where_the_screen_says(self):
        photo = self.folder / "photo.png"
        pose = '{"id": "pose_basic", "path": "$LIBRARY/pose/ch/movable/pose_basic.kvb", "pose": "wave", ' \
               '"type": "Body", "actors": [5]}'
        self.kuvo3_run("\n".join(['{"send": "LoadKuvoScene"}', '{"await": "LoadKuvoSceneFinished"}', MANNEQUIN,
                                  '{"send": "PlayPose", "with": ' + pose + '}', f'{{"screenshot": "{photo}"}}']))
        self.stand_in_dialog(photo)

        out = open(self.folder / "edit.out", "w")
        self.errors = self.folder / "edit.err"
        err = open(self.errors, "w")
        self.addCleanup(out.close)
        self.addCleanup(err.close)
        self.editor = subprocess.Popen(
            [PROGRAM, "edit", "--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "96", "--data",
             str(self.folder / "data"), "-"], cwd=self.folder, env=self.environment, stdin=subprocess.PIPE,
            stdout=out, stderr=err, text=True)
        self.addCleanup(self.editor.stdin.close)
        self.addCleanup(self.editor.wait)
        self.addCleanup(self.editor.kill)
        self.step('{"frames": 90}', '{"tap": {"label": "1:1", "nth": 1}}', '{"frames": 60}', MANNEQUIN,
                  '{"frames": 60}', '{"send": "SelectObject", "with": {"object": 5}}', '{"frames": 30}')
        start = self.look("start")
        self.assertIn("导出图片 (F12)", texts(start))
        self.assertIn(f"图片保存到 {self.pictures / 'Kuvo3'}", texts(start))
        self.shoot("before")

        self.click(start, "控制面板")
        self.click(self.look("panel"), "躯干捕捉")
        capture = self.look("capture")
        # The figure's pose as the engine stores it, twice with the capture page open: it keeps still until the photo.
        resting = self.pose("resting")
        self.assertEqual(self.pose("still resting"), resting, "the pose changes with nothing to change it")
        self.click(capture, "使用照片")
        self.look("captured")
        # The tracker reads the photo on a worker, which a busy machine can hold up for many frames.
        deadline, tries = time.monotonic() + 120, 0
        while self.pose(f"posed {tries}") == resting and time.monotonic() < deadline:
            tries += 1
            self.step('{"frames": 30}')
        self.shoot("posed")
        arguments = (self.folder / "dialog.args").read_text().splitlines()
        self.assertEqual(arguments[0], "--file-selection")
        self.assertIn("*.png", arguments[2])
        # The terminal gets only errors; the info lines go into the data folder's log.
        self.assertIn("Capturing pictures of 540 by 960", (self.folder / "data" / "kuvo3.log").read_text())
        self.assertNotEqual(self.pose("posed"), resting, "the photo did not pose the figure")

        # The key first: the window has the keyboard once it has been clicked.
        subprocess.run(["xdotool", "key", "--window", self.window(), "F12"], env=self.environment, check=True)
        folder, pictures = self.written_pictures(self.look_until("exported", self.written_pictures))
        self.assertEqual(folder, self.pictures / "Kuvo3")
        self.assertEqual(len(pictures), 8, pictures)
        stem = min(pictures, key=lambda p: len(p.name)).stem
        self.assertEqual(sorted(p.name for p in pictures), sorted([f"{stem}.png"] + [f"{stem} {g}.png" for g in GUIDES]))
        for picture in pictures:
            width, height, rows = read_png(picture)
            # The scene has no props and no background pictures, so only those two guides may be of one colour.
            colours = {pixel for row in rows[::8] for pixel in row[::8]}
            if not picture.name.endswith((" prop.png", " background.png")):
                self.assertGreater(len(colours), 1, f"{picture.name} is blank")
            if os.environ.get("KUVO3_SCREENSHOTS"):
                shutil.copy(picture, pathlib.Path(os.environ["KUVO3_SCREENSHOTS"]) / f"window {picture.name}")

        # Then the button, with the mouse: the second set of pictures joins the first.
        self.click(self.look("before click"), "导出图片")
        clicked = self.look_until("clicked",
                                  lambda dump: self.assertEqual(len(self.written_pictures(dump)[1]), 16))
        folder, pictures = self.written_pictures(clicked)
        self.assertEqual(len(pictures), 16)
        self.shoot("exported")


unittest.main(argv=sys.argv[:1])
