"""Runs the kuvo3 program as a user would. Arguments: the program, and the folder of the examples."""

import json
import os
import pathlib
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from motion_files import WAVE  # noqa: E402
from repeat_runs import differences, script_options, twice  # noqa: E402

PROGRAM, EXAMPLES = sys.argv[1], pathlib.Path(sys.argv[2])
# The scripts that these tests play, which the test of repeated runs plays too.
SCRIPTS = pathlib.Path(__file__).resolve().parent / "scripts"


def kuvo3(*arguments, script="", folder=None):
    return subprocess.run([PROGRAM, *arguments], input=script, capture_output=True, text=True, cwd=folder)


class Program(unittest.TestCase):
    def test_prints_each_command_with_its_frame_and_default_values(self):
        result = kuvo3("run", "--screen", "320x200", str(SCRIPTS / "commands.jsonl"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            [json.loads(line) for line in result.stdout.splitlines()],
            [
                {"frame": 1, "method": "InitComplete", "payload": {"width": 320, "height": 200}},
                {"frame": 4, "method": "OptSSAO", "payload": {"operType": "Get", "isOn": False}},
                {"frame": 7, "method": "GetOperHistory", "payload": {"operList": []}},
            ],
        )

    def test_a_bad_step_exits_with_2_and_names_its_line_and_fault(self):
        for step, fault in [
            ('{"send": "Dance"}', "Dance"),
            ('{"send": "SetQuality", "with": {"loudness": 3}}', "loudness"),
            ('{"send": "SelectAllObj", "with": {}}', "no payload"),
            ('{"send": "SetQuality", "width": {}}', "width"),
            ('{"send": ', "the step"),
            ('{"bytes": "08F"}', "hex"),
            ('{"bytes": "FFFFFF"}', "Command"),
            ('{"frames": -1}', "frames"),
            ('{"touch": {"phase": "poked", "x": 1, "y": 1}}', "began"),
            ('{"key": {"code": "Any", "down": true}}', "Any"),
            ("[]", "no known step"),
            # Cut short at the NUL, each path would name another file.
            ('{"screenshot": "shot.png\\u0000.txt"}', r"shot\.png\\0\.txt.*NUL"),
            ('{"ui": "ui\\u0000.json"}', "NUL"),
            ('{"pick": "/etc/passwd\\u0000.zip"}', "NUL"),
        ]:
            with self.subTest(step):
                result = kuvo3("run", "-", script="\n# Line two.\n" + step)
                self.assertEqual(result.returncode, 2)
                self.assertRegex(result.stderr.splitlines()[-1], f"line 3: .*{fault}")

    def test_an_await_that_is_never_answered_fails_with_1_after_30_seconds_of_the_engine(self):
        result = kuvo3("run", "--quiet", "--screen", "8x8", "-", script='{"frames": 1}\n{"await": "SceneSnapshot"}')
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.splitlines()[-1], "line 2: .*SceneSnapshot within 30 seconds")

    def test_a_screenshot_goes_where_it_is_told_or_fails_with_1(self):
        with tempfile.TemporaryDirectory() as data:
            script = '{"screenshot": "$DATA/shots/a.png"}\n{"screenshot": "$DATA/shots/a.png/b.png"}'
            result = kuvo3("run", "--screen", "32x16", "--data", data, "-", script=script)
            self.assertEqual(struct.unpack(">II", pathlib.Path(data, "shots/a.png").read_bytes()[16:24]), (32, 16))
            self.assertEqual(result.returncode, 1)
            self.assertIn("line 2", result.stderr)

    def test_a_seek_poses_the_keyed_scene_at_that_frame(self):
        result = kuvo3("run", "--screen", "32x32", str(SCRIPTS / "seek.jsonl"))
        self.assertEqual(result.returncode, 0, result.stderr)
        lists = [json.loads(line) for line in result.stdout.splitlines() if "GetArchiveNodeList" in line]
        self.assertAlmostEqual(lists[-1]["payload"]["nodeList"][0]["root"]["position"]["x"], 2, places=4)

    def test_bad_arguments_exit_with_2(self):
        for arguments in [[], ["run"], ["run", "missing.jsonl"], ["run", "--screen", "big", "-"]]:
            with self.subTest(arguments):
                self.assertEqual(kuvo3(*arguments).returncode, 2)
        self.assertRegex(kuvo3("--version").stdout, r"^kuvo3 \d+\.\d+\.\d+$")

    def test_every_example_plays_as_its_header_says_and_again_exactly_so(self):
        for example in sorted(EXAMPLES.glob("*.jsonl")):
            text = example.read_text()
            # An example of the editor's taps says so, and at what density it is framed.
            options = script_options(text)
            with self.subTest(example.name):
                header = text.split("\n{", 1)[0]
                self.assertIn("--screen", header, "the header says what screen the example is framed for")
                if "$DATA" in text:
                    self.assertIn("--data", options, "an example that writes to its data folder says where to keep it")
                with twice([PROGRAM, "run", "--quiet", *options, example]) as runs:
                    for result, _ in runs:
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(result.stderr, "")
                    self.assertEqual(differences(runs), [], "the two runs differ")

    def test_shaders_are_compiled_once_per_user_whatever_the_data_folder(self):
        """The driver's compiled shaders are kept in the user's cache, closed to others: a run with a new data folder,
        named or temporary, compiles none, and two runs that start at once share the cache."""
        script = '{"frames": 2}\n{"screenshot": "$DATA/a.png"}'
        with tempfile.TemporaryDirectory() as temporary:
            root = pathlib.Path(temporary)
            environment = {key: value for key, value in os.environ.items() if key != "MESA_SHADER_CACHE_DIR"}
            environment["XDG_CACHE_HOME"] = str(root / "cache")
            shaders = root / "cache" / "kuvo3" / "shaders"

            def run(data=None):
                folder = ["--data", str(data)] if data else []
                return subprocess.Popen([PROGRAM, "run", "--quiet", "--screen", "64x64", *folder, "-"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=environment, cwd=root)

            def finish(process):
                _, errors = process.communicate(script)
                self.assertEqual(process.returncode, 0, errors)
                self.assertEqual(errors, "")

            def kept():
                return {path: (path.stat().st_size, path.stat().st_mtime_ns) for path in shaders.rglob("*")
                        if path.is_file()}

            first, second = run(root / "a" / "data"), run(root / "b" / "data")
            finish(first)
            finish(second)
            compiled = kept()
            self.assertTrue(compiled, "the runs kept their shaders")
            for folder in (shaders.parent, shaders, root / "a", root / "a" / "data"):
                self.assertEqual(folder.stat().st_mode & 0o777, 0o700, folder)
            # A picture that a script takes is read as the umask lets others, inside a folder that they cannot enter.
            umask = os.umask(0)
            os.umask(umask)
            self.assertEqual(((root / "a" / "data" / "a.png").stat().st_mode & 0o777), 0o666 & ~umask)
            self.assertFalse((root / "a" / "data" / "cache").exists(), "the data folder keeps no shaders of its own")

            script = '{"frames": 2}\n{"screenshot": "a.png"}'
            for data in (root / "c" / "data", None):
                finish(run(data))
                self.assertEqual(kept(), compiled, f"a run with a new data folder ({data}) compiled shaders again")

    def test_without_a_data_folder_what_a_script_writes_there_is_kept_and_named(self):
        shot = '{"screenshot": "$DATA/shots/a.png"}'
        for script, kept in [(shot, True), ('{"screenshot": "a.png"}', False)]:
            with self.subTest(script), tempfile.TemporaryDirectory() as temporary:
                result = subprocess.run([PROGRAM, "run", "--quiet", "--screen", "8x8", "-"], input=script, text=True,
                                        capture_output=True, cwd=temporary, env={**os.environ, "TMPDIR": temporary})
                self.assertEqual(result.returncode, 0, result.stderr)
                left = sorted(pathlib.Path(temporary).glob("kuvo3-run-*"))
                if kept:
                    self.assertEqual(len(left), 1)
                    self.assertTrue((left[0] / "data/shots/a.png").is_file())
                    self.assertIn(str(left[0] / "data"), result.stderr)
                else:
                    self.assertEqual((left, result.stderr), ([], ""), "a temporary folder goes when nothing is in it")


    def test_with_the_editor_each_command_that_it_queues_is_printed_and_the_screen_can_be_read(self):
        with tempfile.TemporaryDirectory() as folder:
            result = kuvo3("run", "--quiet", "--editor", "--screen", "1080x2340", "--dpi", "400",
                           str(SCRIPTS / "editor-screen.jsonl"), folder=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            lines = [json.loads(line) for line in result.stdout.splitlines()]
            queued = [line for line in lines if "queued" in line]
            self.assertEqual(queued[0], {"frame": 1, "queued": "LoadAsset", "payload": {"list": []}})
            # A new data folder has no artwork yet: the editor makes artwork "1" and loads its empty scene itself.
            self.assertNotIn("LoadKuvoScene", [line["queued"] for line in queued])
            self.assertTrue(any(line.get("method") == "LoadKuvoSceneFinished" for line in lines))
            screen = json.loads(pathlib.Path(folder, "ui.json").read_text())
            canvas = screen["elements"][0]
            self.assertEqual(canvas["rect"], [0, 0, 1080, 2340])
            self.assertEqual(set(canvas), {"name", "kind", "label", "rect", "on", "interactable", "children"})

            def labels(element):
                own = [element["label"]] if element["kind"] == "CommonButton" else []
                return own + [label for child in element["children"] for label in labels(child)]

            # The menus along the top and the bottom of the screen are listed, though their rows have no area.
            shown = [label for element in screen["elements"] for label in labels(element)]
            for menu in ("通道盒", "保存读取", "添加角色", "偏好设置"):
                self.assertIn(menu, shown)

    def test_with_the_editor_a_seek_moves_the_open_timeline_to_that_frame(self):
        with tempfile.TemporaryDirectory() as folder:
            result = kuvo3("run", "--quiet", "--editor", "--screen", "1600x1000", "--dpi", "96",
                           str(SCRIPTS / "editor-seek.jsonl"), folder=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            screen = json.loads(pathlib.Path(folder, "ui.json").read_text())

            def labels(element):
                own = [element["label"]] if element["kind"] == "CommonButton" else []
                return own + [label for child in element["children"] for label in labels(child)]

            # The frame field reads frame, first frame and last frame.
            fields = [label for element in screen["elements"] for label in labels(element)
                      if label and label.count("/") == 2]
            self.assertEqual([field.split("/")[0] for field in fields], ["12"])

    def test_with_the_editor_and_no_window_a_run_repeats_exactly(self):
        with twice([PROGRAM, "run", "--quiet", "--editor", "--screen", "1600x1000", "--dpi", "96",
                    SCRIPTS / "editor-figure.jsonl"]) as runs:
            for run, _ in runs:
                self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn('"method": "LoadKuvoSceneFinished"', runs[0][0].stdout)
            self.assertIn('"queued": "AddActor"', runs[0][0].stdout)
            self.assertEqual(differences(runs), [])

    def test_a_script_imports_a_motion_keeps_it_as_its_own_and_poses_a_figure_with_it_in_a_few_frames(self):
        with twice([PROGRAM, "run", "--data", "data", "--screen", "300x300", SCRIPTS / "motion-import.jsonl"],
                   prepare=lambda folder: (folder / "wave.vmd").write_bytes(WAVE)) as runs:
            for run, folder in runs:
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertNotIn("Cannot write", run.stderr)
                self.assertNotIn('"LoadAssetError"', run.stdout)
                converted = folder / "data/import/MmdAnim/wave/wave.bytes"
                self.assertTrue(converted.is_file(), "the motion is converted into the store")
                self.assertEqual((folder / "data/self/ActorAnim/mine.bytes").read_bytes(), converted.read_bytes())
                self.assertFalse((folder / "data/import/.staging/MmdAnim/wave").exists())
                # The motion is named after the file where it lies, not after the folder that it was converted in.
                self.assertIn(b"/data/import/MmdAnim/wave/wave.bytes", converted.read_bytes())
                # The figure's node in the scene carries the motion's keys.
                self.assertIn(b"localEulerAngles", (folder / "data/waving.scene").read_bytes())
            self.assertEqual(differences(runs), [])

    def test_an_import_killed_while_it_unpacks_leaves_nothing_that_the_next_start_does_not_sweep(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            archive = folder / "big.zip"
            # Stored, so that it takes the unpacking long enough to be cut in the middle.
            with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as packed:
                packed.writestr("big/big.pmx", b"PMX " + bytes(100))
                packed.writestr("big/big.bin", bytes(256 << 20))
            cache = folder / "data/mmd/mmdCache"
            step = {"send": "BeginImportModel", "with": {"path": str(archive), "assetMark": "k"}}
            run = subprocess.Popen([PROGRAM, "run", "--data", str(folder / "data"), "-"], stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
            run.stdin.write(json.dumps(step) + '\n{"frames": 600}\n')
            run.stdin.close()
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and run.poll() is None:
                if any(path.is_file() and path.stat().st_size > 0 for path in cache.rglob("*")):
                    break
                time.sleep(0.002)
            self.assertIsNone(run.poll(), "the import ended before it could be cut")
            run.send_signal(signal.SIGKILL)
            run.wait()
            self.assertFalse((cache / "big").exists(), "the half-unpacked model is in the list")

            result = kuvo3("run", "--data", str(folder / "data"), "-")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(list(cache.iterdir()), [], "what the cut import wrote stays")

    def test_a_tap_that_finds_no_single_button_or_text_with_nowhere_to_go_exits_with_2_and_names_the_line(self):
        for step, fault in [
            ('{"text": "名字"}', "no input is being edited"),
            ('{"tap": "不存在"}', 'No button labelled "不存在"'),
            ('{"tap": {"label": "A4", "nth": 0}}', "counts from 1"),
            ('{"tap": {"label": "A4", "row": 2}}', "row"),
            ('{"tap": 3}', "names a label"),
            ('{"pick": "nowhere.jpg"}', "no file .*nowhere.jpg"),
        ]:
            with self.subTest(step):
                result = kuvo3("run", "--quiet", "--editor", "-", script='{"frames": 5}\n' + step)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertRegex(result.stderr.splitlines()[-1], f"line 2: .*{fault}")

    def test_a_script_poses_the_selected_figure_from_a_picture_file_through_the_capture_view(self):
        with tempfile.TemporaryDirectory() as folder:
            # The picture is one that the engine draws of a posed mannequin.
            drawn = kuvo3("run", "--quiet", str(SCRIPTS / "photo.jsonl"), folder=folder)
            self.assertEqual(drawn.returncode, 0, drawn.stderr)
            result = kuvo3("run", "--editor", "--screen", "1600x1000", "--dpi", "96", str(SCRIPTS / "photo-pose.jsonl"),
                           folder=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            # Capture ran on the picture, of the size that it was drawn at, and nothing went wrong.
            self.assertIn("Capturing pictures of 540 by 960", result.stderr)
            self.assertNotRegex(result.stderr, r"\.\d{3} (error|critical) ")

    def test_the_starter_script_draws_the_picture_when_the_display_cannot_be_reached(self):
        environment = {key: value for key, value in os.environ.items() if key != "WAYLAND_DISPLAY"}
        environment["DISPLAY"] = ":987"  # No server listens there.
        with tempfile.TemporaryDirectory() as folder:
            # A checkout of links to this one, so that the picture is drawn there and this one is left as it was.
            root = pathlib.Path(folder)
            for part in ("scripts", "examples", "build"):
                (root / part).symlink_to(EXAMPLES.parent / part)
            result = subprocess.run([str(root / "scripts" / "run")], capture_output=True, text=True,
                                    env=environment, timeout=240)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("cannot be reached", result.stderr)
            self.assertIn(f"{root}/out/first-scene.png", result.stdout)
            self.assertTrue((root / "out" / "first-scene.png").is_file())

    def test_the_editor_without_a_display_says_so(self):
        with tempfile.TemporaryDirectory() as data:
            environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
            result = subprocess.run([PROGRAM, "edit", "--quiet", "--data", data], capture_output=True, text=True,
                                    env=environment, timeout=60)
            self.assertEqual(result.returncode, 1)
            self.assertIn("no display", result.stderr)

    def test_the_editor_closes_its_own_folder_and_every_log_to_others(self):
        with tempfile.TemporaryDirectory() as home:
            own, named = pathlib.Path(home) / "kuvo3" / "data", pathlib.Path(home) / "named"
            # As an earlier version left them, and a folder that the user shares with the group on purpose.
            for folder in (own, named):
                folder.mkdir(parents=True)
                (folder / "kuvo3.log").write_text("earlier\n")
                (folder / "kuvo3.log").chmod(0o644)
            modes = [(own.parent, 0o755, 0o700), (own, 0o751, 0o700), (own / "kuvo3.log", None, 0o600),
                     (named, 0o770, 0o770), (named / "kuvo3.log", None, 0o600)]
            for path, before, _ in modes:
                if before:
                    path.chmod(before)
            environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
            environment["XDG_DATA_HOME"] = home
            for options in ([], ["--data", str(named)]):
                result = subprocess.run([PROGRAM, "edit", "--quiet", *options], capture_output=True, text=True,
                                        env=environment, timeout=60)
                self.assertIn("no display", result.stderr)
            for path, _, after in modes:
                self.assertEqual(oct(path.stat().st_mode & 0o777), oct(after), path)


unittest.main(argv=sys.argv[:1])
