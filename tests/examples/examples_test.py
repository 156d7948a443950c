"""Plays each example through the kuvo3 program, as a newcomer would, and checks what it makes.

Arguments: the program, and the folder of the examples.
"""

import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from png_pictures import read_png  # noqa: E402

PROGRAM, EXAMPLES = sys.argv[1], pathlib.Path(sys.argv[2])
# The scripts of the program's tests, which the test of repeated runs plays too.
SCRIPTS = pathlib.Path(__file__).resolve().parents[1] / "host" / "scripts"


def png_size(path):
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", data[16:24])


def colours(path, step=8):
    """How many distinct colours a grid of samples holds: a blank or flat picture has one or two."""
    _, _, rows = read_png(path)
    return len({row[x] for row in rows[::step] for x in range(0, len(row), step)})


def mp4_samples(path):
    """The number of video frames that an MP4 file's sample table lists."""
    data = path.read_bytes()
    assert data[4:8] == b"ftyp", f"{path} does not start as an MP4"
    at = data.index(b"stsz")
    return struct.unpack(">I", data[at + 12:at + 16])[0]


class Examples(unittest.TestCase):
    def play(self, name, screen, folder, data=None, quiet=True):
        arguments = [PROGRAM, "run", "--screen", screen]
        arguments += ["--quiet"] if quiet else []
        arguments += ["--data", str(data)] if data else []
        result = subprocess.run([*arguments, str(EXAMPLES / name)], capture_output=True, text=True, cwd=folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result, [json.loads(line) for line in result.stdout.splitlines()]

    def assertPicture(self, path, size):
        self.assertEqual(png_size(path), size, path.name)
        self.assertGreater(colours(path), 20, f"{path.name} is nearly blank")

    def test_posing_draws_the_posed_figure(self):
        with tempfile.TemporaryDirectory() as folder:
            self.play("posing.jsonl", "1000x1000", folder)
            picture = pathlib.Path(folder, "out/posing.png")
            self.assertPicture(picture, (1000, 1000))
            # The raised hand stands out against the sky, above the shoulders.
            _, _, rows = read_png(picture)
            sky = rows[100][100]
            hand = [rows[y][x] for y in range(180, 250) for x in range(290, 345)]
            self.assertTrue(any(sum(abs(a - b) for a, b in zip(pixel, sky)) > 120 for pixel in hand))

    def test_guide_pictures_are_all_seven_of_the_view(self):
        names = ["pose", "normal", "props", "depth", "region", "actor-mask", "background"]
        with tempfile.TemporaryDirectory() as folder:
            _, commands = self.play("guide-pictures.jsonl", "960x960", folder)
            answer = next(c["payload"] for c in commands if c["method"] == "CreateAIPic")
            self.assertEqual(len(answer["colors"]), 3, "one colour for each labelled object")
            for name in names:
                with self.subTest(name):
                    self.assertEqual(png_size(pathlib.Path(folder, f"out/guides/{name}.png")), (960, 960))
            for name in ["pose", "normal", "region", "actor-mask"]:
                with self.subTest(name):
                    self.assertGreater(colours(pathlib.Path(folder, f"out/guides/{name}.png"), 4), 1)

    def test_the_comic_page_frames_the_render_and_the_close_up(self):
        with tempfile.TemporaryDirectory() as folder:
            self.play("comic-page.jsonl", "600x900", folder)
            width, height, rows = read_png(pathlib.Path(folder, "out/comic-page.png"))
            self.assertEqual((width, height), (600, 900))
            white, black = (255, 255, 255), (0, 0, 0)
            self.assertEqual(rows[10][10], white, "white paper round the panels")
            self.assertEqual(rows[650][295], white, "white between the lower panels")
            frames = {"top": rows[38][300], "top left": rows[200][38], "lower left": rows[448][150],
                      "lower right": rows[448][450], "right": rows[650][562]}
            for name, pixel in frames.items():
                with self.subTest(name):
                    self.assertEqual(pixel, black, f"a black frame at the {name}")
            figure = {rows[y][x] for y in range(60, 420, 6) for x in range(200, 400, 6)}
            self.assertGreater(len(figure), 20, "the figure fills the top panel")
            self.assertNotEqual(rows[405][60], white, "ground under the figure, reaching the top panel's corner")
            # Each lower panel holds a picture of its own, so the middle of the right one is more than paper.
            panels = {"lower left": (range(460, 850, 6), range(50, 270, 6)),
                      "lower right": (range(500, 800, 6), range(360, 520, 6))}
            for name, (ys, xs) in panels.items():
                with self.subTest(name):
                    self.assertGreater(len({rows[y][x] for y in ys for x in xs}), 20, f"a close-up in the {name} panel")

    def test_the_animation_is_a_video_of_every_frame(self):
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as data:
            result, commands = self.play("animation.jsonl", "480x480", folder, data=data, quiet=False)
            answer = next(c["payload"] for c in commands if c["method"] == "RecordOpeartion")
            self.assertTrue(answer["isSucceed"])
            video = pathlib.Path(data, "videos/turn.mp4")
            self.assertEqual(answer["savePath"], str(video))
            self.assertEqual(mp4_samples(video), 48)
            self.assertPicture(pathlib.Path(folder, "out/animation.png"), (480, 480))
            # Its progress goes to standard error, a line at each tenth, ending with the whole.
            progress = [line for line in result.stderr.splitlines() if line.startswith("recording ")]
            self.assertEqual(progress[-1], "recording 100 %")
            self.assertGreaterEqual(len(progress), 10)

    def test_the_animated_figure_turns_from_one_side_to_the_other(self):
        # The example's keys, then the figure's turn as the channel box shows it at the first and the last key.
        steps = (EXAMPLES / "animation.jsonl").read_text().split('{"send": "RecordSetData"')[0].splitlines()
        for frame in (0, 47):
            steps += [json.dumps({"seek": frame}), '{"send": "SelectObject", "with": {"object": 5}}',
                      '{"send": "EditChannelBoxNode", "with": {"operType": "GetData"}}',
                      '{"await": "EditChannelBoxNode"}']
        with tempfile.TemporaryDirectory() as folder:
            script = pathlib.Path(folder, "turn.jsonl")
            script.write_text("\n".join(steps) + "\n")
            result = subprocess.run([PROGRAM, "run", "--quiet", "--screen", "480x480", str(script)],
                                    capture_output=True, text=True, cwd=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            answers = [json.loads(line)["payload"] for line in result.stdout.splitlines()
                       if json.loads(line).get("method") == "EditChannelBoxNode"]
            turns = [next(a["curValue"] for a in answer["tranInfo"]["axis"] if a["cAxis"] == "RotateY")
                     for answer in answers]
            self.assertEqual(turns, [-50, 50])

    def test_the_import_adds_both_models_as_props(self):
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as data:
            result, commands = self.play("import.jsonl", "900x900", folder, data=data, quiet=False)
            self.assertTrue(pathlib.Path(data, "import/ObjProp/WusonOBJ/WusonOBJ.obj").is_file())
            done = [c["payload"] for c in commands if c["method"] == "ImportModelDone"]
            self.assertEqual(done, [{"message": "Succeed", "assetMark": "spider"}])
            info = [c["payload"] for c in commands if c["method"] == "GetProjectInfo"]
            self.assertEqual(info[-1]["prop"], 3)  # The two models and the floor.
            self.assertEqual(info[-1]["actor"], 1)
            progress = [line for line in result.stderr.splitlines() if line.startswith("importing ")]
            self.assertEqual(progress[-1], "importing 100 %", "the import from the file shows its progress")
            picture = pathlib.Path(folder, "out/import.png")
            self.assertPicture(picture, (900, 900))
            # The camera shows only actors and props, and the model stands right of the figure, before the sky.
            _, _, rows = read_png(picture)
            sky = rows[400][895]
            model = [rows[400][x] for x in range(450, 750, 5)]
            self.assertGreater(sum(sum(abs(a - b) for a, b in zip(pixel, sky)) > 40 for pixel in model), 40)

    def test_the_editor_taps_of_the_readme_run_as_they_stand(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([PROGRAM, "run", "--quiet", "--editor", "--screen", "1600x1000", "--dpi", "96",
                                     str(EXAMPLES / "editor-taps.jsonl")], capture_output=True, text=True, cwd=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            queued = [json.loads(line) for line in result.stdout.splitlines() if '"queued"' in line]
            # The second "A4" is the upright one: the last page opened is taller than wide, as A4 is.
            page = [c["payload"]["pageSize"] for c in queued if c["queued"] == "OpenPainting"][-1]
            self.assertAlmostEqual(page["width"] / page["height"], 2480 / 3508, places=2)
            # The typed name stands in the account's field.
            def fields(element):
                yield element
                for child in element["children"]:
                    yield from fields(child)
            shown = json.loads(pathlib.Path(folder, "out/ui.json").read_text())["elements"]
            inputs = [e for top in shown for e in fields(top) if e["kind"] == "TextInput"]
            self.assertIn("小明", [e.get("value") for e in inputs])
            # The picked file became the sky's picture.
            sky = [c["payload"]["node"]["picturePath"] for c in queued if c["queued"] == "EditAmbientLight"]
            self.assertEqual(pathlib.Path(sky[-1]), pathlib.Path(folder, "out/me.png").resolve())
            self.assertPicture(pathlib.Path(folder, "out/editor-taps.png"), (1600, 1000))

    def test_a_clean_exit_takes_the_scene_down_without_warnings(self):
        result = subprocess.run([PROGRAM, "run", SCRIPTS / "clean-exit.jsonl"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        info = [json.loads(line)["payload"] for line in result.stdout.splitlines() if '"GetProjectInfo"' in line]
        self.assertEqual((info[-1]["actor"], info[-1]["prop"]), (1, 1))
        self.assertNotIn("Dont Destroy GoEntity", result.stdout + result.stderr)

    def test_a_model_import_shows_its_progress(self):
        script = SCRIPTS / "model-import.jsonl"
        result = subprocess.run([PROGRAM, "run", script], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        progress = [line for line in result.stderr.splitlines() if line.startswith("importing ")]
        self.assertEqual(progress[0], "importing 0 %")
        self.assertEqual(progress[-1], "importing 100 %")
        quiet = subprocess.run([PROGRAM, "run", "--quiet", script], capture_output=True, text=True)
        self.assertEqual(quiet.stderr, "", "a quiet run off a terminal prints nothing")


unittest.main(argv=sys.argv[:1] + sys.argv[3:])
