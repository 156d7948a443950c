#!/usr/bin/env python3
"""Measures whether a dance keeps time in a real window: `kuvo3 edit` at 1600x1000 on a virtual display of its own, a
new work, an MMD figure and a 20 s dance added to her from the MMD page, and the timeline played from its start. The
figure is the wall time that the timeline takes from its first frame to the dance's last, against the dance's own
length, beside the play range that the timeline shows and the load average before and after the run.

  bench/window/dance_in_time.py [--program PATH] [--model FILE.pmd|.pmx] [--motion FILE.vmd] [--seconds N]
                                [--keep DIR]

The figure is a small one of boxes, made here, unless --model names another (its folder is copied with it), and the
dance swings her left arm up and down once a second, unless --motion names another, which is then played as far as
--seconds (20 by default) reaches into it. --keep DIR keeps the program's output and the screenshots.
"""

import argparse
import os
import pathlib
import shutil
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/support"))
from editor_window import EditorWindow, elements  # noqa: E402
from mmd_files import figure  # noqa: E402
from motion_files import vmd  # noqa: E402
from virtual_display import start_display  # noqa: E402

SIZE = (1600, 1000)
MOTION_RATE, TIMELINE_RATE = 30, 24


class Cleanups:
    """What the window helpers ask a test to do at its end, done at the end of the run."""

    def __init__(self):
        self.calls = []

    def addCleanup(self, call, *arguments):  # noqa: N802, the helpers' own name for it
        self.calls.append((call, arguments))

    def run(self):
        for call, arguments in reversed(self.calls):
            try:
                call(*arguments)
            except Exception as failure:  # noqa: BLE001, the rest is cleaned up anyway
                print(f"cleaning up: {failure}", file=sys.stderr)


def ruler(window):
    """The timeline's current frame, its last frame and the play range's last frame, as the ruler shows them."""
    texts = {e["name"]: e["label"] for e in elements(window.look()) if e["kind"] == "Text"}
    return int(texts["curframeText"]), int(texts["leftTime2"]), int(texts["rightTime2"])


def shows(window, label):
    return bool(window.buttons(label, window.look()))


def fail(why):
    raise AssertionError(why)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(ROOT / "build/release/bin/kuvo3"))
    parser.add_argument("--model", type=pathlib.Path)
    parser.add_argument("--motion", type=pathlib.Path)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--keep", type=pathlib.Path)
    options = parser.parse_args()

    folder = pathlib.Path(tempfile.mkdtemp())
    cleanups = Cleanups()
    cleanups.addCleanup(shutil.rmtree, folder, True)
    try:
        data = folder / "data"
        model = options.model
        name = model.stem if model else "boxy"
        cache = data / "mmd/mmdCache" / name
        if model:
            shutil.copytree(model.parent, cache)
        else:
            cache.mkdir(parents=True)
            (cache / "boxy.pmd").write_bytes(figure("boxy"))
        frames = round(options.seconds * MOTION_RATE)
        motions = data / "mmd/vmdCache"
        motions.mkdir(parents=True)
        if options.motion:
            shutil.copy(options.motion, motions / "dance.vmd")
        else:
            (motions / "dance.vmd").write_bytes(
                vmd([("左腕", f, 90 * (f // MOTION_RATE % 2)) for f in range(0, frames + 1, MOTION_RATE)]))
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY")}
        environment["DISPLAY"] = start_display(cleanups, *SIZE)
        load_before = os.getloadavg()[0]

        window = EditorWindow(cleanups, options.program, folder, environment, SIZE, data, "dance")
        window.step('{"frames": 10}')
        while shows(window, "16:9"):
            window.click_label("16:9")
        window.click_label("额外功能")
        window.click_label("MMD")
        window.click_label("列表")
        window.click_label("角色")
        window.click_label(name)
        window.click_label("添加角色")
        # She comes chosen, and the page comes back once she is let go of by a click on the floor beside her.
        window.until("chosen.json", lambda path: shows(window, "替换角色") or fail("she does not come chosen"))
        for _ in range(4):
            if shows(window, "额外功能"):
                break
            window.click((1500, 900))
        if not shows(window, "列表"):
            window.click_label("额外功能")
            window.click_label("MMD")
        if not shows(window, "dance.vmd"):
            window.click_label("列表")
            window.click_label("动画")
        window.click_label("dance.vmd")
        window.click_label("添加动画")
        window.click_label("时间线")
        last = round(frames * TIMELINE_RATE / MOTION_RATE)
        deadline = time.monotonic() + 60
        while ruler(window)[2] < last and time.monotonic() < deadline:
            pass
        _, end, stop = ruler(window)
        whole = stop
        window.click_label("播放")
        samples = []
        start = None
        deadline = time.monotonic() + 5 * options.seconds
        while time.monotonic() < deadline:
            at, frame = time.monotonic(), ruler(window)[0]
            samples.append((at, frame))
            if start is None and frame > 0:
                start = (at, frame)
            if start and (frame >= last or frame < start[1]):
                break
        window.click_label("播放")
        if options.keep:
            options.keep.mkdir(parents=True, exist_ok=True)
            window.after("played.png")
            for kept in folder.glob("*.*"):
                if kept.is_file():
                    shutil.copy(kept, options.keep / kept.name)
        # The new work has changes, so the window asks before it closes; nothing of it is kept.
        window.close("不保存")
        load_after = os.getloadavg()[0]

        played = [s for s in samples if start and s[0] >= start[0]]
        (t0, f0), (t1, f1) = played[0], max(played, key=lambda s: s[1])
        wall = (t1 - t0) * last / max(1, f1 - f0)
        print(f"timeline end {end}, play range end {whole}; {last} timeline frames timed")
        print(f"frames {f0} to {f1} in {t1 - t0:.2f} s: the dance of {options.seconds:g} s plays in {wall:.2f} s "
              f"({100 * (wall / options.seconds - 1):+.1f} %)")
        print(f"load average {load_before:.1f} before, {load_after:.1f} after, on {os.cpu_count()} processors")
        return 0 if abs(wall / options.seconds - 1) <= 0.1 and stop >= last else 1
    finally:
        cleanups.run()


if __name__ == "__main__":
    sys.exit(main())
