"""An illustrator's hour in `kuvo3 edit`, on a virtual display, with a real mouse and keys. Argument: the program.

A new illustration at 16:9, two figures from the library that land apart, the second carried across the floor by her
ring and her hand pulled by its control, the view framed close with the wheel, a save into the first entry that the
screen confirms, the window closed; then the program started again on the same folder, the entry opened in the view it
was saved in, F12, and the region guide flat and unlike the normal one. Each step is checked by what the screen and the
files show. The screenshots and the exported pictures are left in KUVO3_SCREENSHOTS when that is set."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from collections import Counter

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from editor_window import EditorWindow, PATIENCE, elements  # noqa: E402
from mmd_files import figure  # noqa: E402
from motion_files import vmd  # noqa: E402
from png_pictures import read_png  # noqa: E402
from virtual_display import start_display  # noqa: E402

PROGRAM = sys.argv[1]
SIZE = (1600, 1000)
# The part of the window where only the view shows, in pixels from the top left: right of the left bar, left of the
# right bar, under the top row and above the message line.
VIEW = (200, 110, 1500, 845)
# A point of the floor, right of the figures and clear of every panel.
EMPTY_FLOOR = (1420, 780)
GUIDES = ["depth", "normal", "region", "actor mask", "pose", "prop", "background"]
# A window maximised on a screen of 1920x1200 under a window manager's title bar.
MAXIMISED = (1920, 1181)


def view_rows(path):
    return read_png(path)[2]


def changed(a, b, step=2):
    """The pixels of the view, every `step`, that differ clearly between two pictures' rows."""
    return {(x, y) for y in range(VIEW[1], VIEW[3], step) for x in range(VIEW[0], VIEW[2], step)
            if sum(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > 24}


def centre(points):
    return sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points)


def ring(rows):
    """The middle of the white ring at the selected figure's feet: the grid is grey and the bones blue, so in the view
    only the ring is this bright."""
    found = [(x, y) for y in range(VIEW[1], VIEW[3]) for x in range(VIEW[0], VIEW[2]) if min(rows[y][x]) > 235]
    assert len(found) > 40, "no ring shows"
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


def cameras(window):
    """The cameras as the program reads them back to the host, the view's among them: each one's place, turn and
    lens."""
    window.step('{"send": "SceneSnapshot"}\n{"await": "SceneSnapshot"}')
    window.look()
    tree = [json.loads(line) for line in window.out.read_text().splitlines() if '"SceneSnapshot"' in line][-1]
    return {node["name"]: (node["root"]["position"], node["root"]["rotation"], node["ext"]["node"]["lens"],
                           node["ext"]["node"]["area"])
            for node in tree["payload"]["root"]["nodes"] if node["type"] == "Camera"}


def figures(rows, step=2):
    """The coloured pixels of the view right of the left bar: the figures, where the floor, the panels and the message
    line are grey."""
    return {(x, y) for y in range(VIEW[1], VIEW[3], step) for x in range(300, VIEW[2], step)
            if max(rows[y][x][:3]) - min(rows[y][x][:3]) > 40}


def page_rect(window):
    """Where the page's picture stands in the window, from its top left: x, y, width and height."""
    render = [e for e in elements(window.look()) if e["name"] == "Render" and e["kind"] == "RawImage"]
    assert len(render) == 1, "the page shows once"
    x, y, width, height = render[0]["rect"]
    return x, window.size[1] - y - height, width, height


def on_page(at, page):
    """A point as a share of the page's width and height."""
    return (at[0] - page[0]) / page[2], (at[1] - page[1]) / page[3]


def on_screen(share, page):
    return page[0] + share[0] * page[2], page[1] + share[1] * page[3]


def nearest(points, at):
    return min(points, key=lambda p: (p[0] - at[0]) ** 2 + (p[1] - at[1]) ** 2)


def near(points, at, reach):
    return [p for p in points if abs(p[0] - at[0]) <= reach and abs(p[1] - at[1]) <= reach]


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class IllustrationWindow(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.pictures = self.folder / "Pictures"
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY")}
        self.environment = {**environment, "DISPLAY": start_display(self, *SIZE),
                            "XDG_PICTURES_DIR": str(self.pictures)}
        self.data = self.folder / "data"
        self.addCleanup(self.keep, self.folder, "*.png")

    def keep(self, folder, pattern):
        if kept := os.environ.get("KUVO3_SCREENSHOTS"):
            for picture in folder.glob(pattern):
                shutil.copy(picture, pathlib.Path(kept) / f"illustration {picture.name}")

    def open(self, name):
        window = EditorWindow(self, PROGRAM, self.folder, self.environment, SIZE, self.data, name)
        window.step('{"frames": 10}')
        return window

    def settled(self, window, name):
        """A screenshot of the view once it stands still: the same as one taken a while before it. A moving view is
        drawn rough first and in full once it has stood still a moment."""
        previous = [None]

        def still(path):
            rows = view_rows(path)
            earlier, previous[0] = previous[0], rows
            assert earlier is not None and not changed(earlier, rows, step=3), f"{name} still moves"
            return rows

        window.step('{"frames": 20}')
        rows = window.until(f"{name}.png", still)
        return rows

    def assertSameCameras(self, found, wanted, message):
        self.assertEqual(found.keys(), wanted.keys(), message)
        for name, (place, turn, lens, area) in wanted.items():
            for axis in "xyzw":
                self.assertAlmostEqual(found[name][0][axis], place[axis], delta=1e-4, msg=f"{message}: {name}")
                self.assertAlmostEqual(found[name][1][axis], turn[axis], delta=1e-4, msg=f"{message}: {name}")
            self.assertEqual(found[name][2:], (lens, area), f"{message}: {name}")

    def shows(self, window, label):
        return bool(window.buttons(label, window.look()))

    def new_illustration(self, window):
        """Chooses 新建插画 › 横屏 › 16:9 on the start screen, until the screen gives way to the page. The start screen
        comes in moving, and a click that lands while it moves may miss."""
        for _ in range(4):
            if not self.shows(window, "16:9"):
                return
            window.click_label("16:9")
            window.look()
        self.fail("the start screen stays")

    def let_go(self, window):
        """Clicks the empty floor until nothing is selected, which brings back the work's own top row; where a figure
        placed beside the others stands on that spot, Escape lets her go."""
        for attempt in range(4):
            if self.shows(window, "添加角色"):
                return
            if attempt < 2:
                window.click(EMPTY_FLOOR)
            else:
                window.key("Escape")
        self.fail("neither a click on the empty floor nor Escape let the figure go")

    def add_figure(self, window, card, name):
        window.click_label("添加角色")
        window.click_label("已购")
        window.click_label(card)
        # She is selected on her arrival, and stands in her ring once she has come down from the library.
        window.until(f"{name} arriving.png", lambda path: ring(view_rows(path)))
        rows = self.settled(window, name)
        self.assertFalse(self.shows(window, card), "the library's row closes after the choice")
        return rows

    def resize(self, window, size):
        """Resizes the window as a window manager does when it is dragged or maximised, and waits until the page has
        been fitted into it again."""
        subprocess.run(["xdotool", "windowsize", window.window, str(size[0]), str(size[1])], env=self.environment,
                       check=True, timeout=30)
        window.size = size

        def fitted(path):
            page = page_rect(window)
            assert page[2] > 0.85 * size[0] and page[0] + page[2] < size[0], f"the page stands at {page}"
            return page

        page = window.until("refitted.json", fitted)
        self.settled(window, f"at {size[0]}x{size[1]}")
        return page

    def picked(self, window, at, name, label):
        """Clicks there; the top row says what was picked, and Escape lets it go."""
        window.click(at)
        window.until(f"{name} picked.json", lambda path: self.assertTrue(self.shows(window, label), f"{name} picked"))
        window.key("Escape")
        window.until(f"{name} let go.json",
                     lambda path: self.assertTrue(self.shows(window, "添加角色"), f"Escape lets {name} go"))

    def test_after_the_window_is_maximised_and_made_smaller_again_a_click_picks_each_figure_and_the_chair(self):
        self.environment["DISPLAY"] = start_display(self, 1920, 1200)
        window = self.open("resized")
        self.new_illustration(window)
        empty = self.settled(window, "resized empty")

        # Two figures and a chair, each let go of by a single click on the empty floor.
        shown, things = empty, []
        for kind, card, label in [("添加角色", "关节人偶", "替换角色"), ("添加角色", "CC基准女性", "替换角色"),
                                  ("添加道具", "椅子", "替换道具")]:
            window.click_label(kind)
            window.click_label("已购")
            window.click_label(card)
            window.until(f"{card} arriving.png", lambda path: ring(view_rows(path)) if kind == "添加角色" else
                         self.assertTrue(self.shows(window, label)))
            self.settled(window, f"{card} arrived")
            self.assertFalse(self.shows(window, card), "the library's row closes after the choice")
            window.click(EMPTY_FLOOR)
            window.until(f"{card} let go.json", lambda path: self.assertTrue(
                self.shows(window, "添加角色"), f"one click on the floor lets the new {card} go"))
            now = self.settled(window, f"with {card}")
            drawn = changed(shown, now) - set().union(*(points for _, points, _ in things))
            self.assertGreater(len(drawn), 150, f"{card} shows")
            things.append((card, drawn, label))
            shown = now

        # A point of each, as a share of the page; the picture of each is followed at every size by its colour there.
        page = page_rect(window)
        targets = []
        for card, points, label in things:
            upper = [p for p in points if p[1] <= centre(points)[1]] if label == "替换角色" else points
            at = nearest(points, centre(upper))
            targets.append((card, on_page(at, page), shown[at[1]][at[0]], label))
        for size in [MAXIMISED, SIZE, MAXIMISED, SIZE]:
            page = self.resize(window, size)
            rows = view_rows(window.after(f"at {size[0]} {len(targets)}.png"))
            for card, share, colour, label in targets:
                at = tuple(round(v) for v in on_screen(share, page))
                self.assertLess(sum(abs(a - b) for a, b in zip(rows[at[1]][at[0]], colour)), 90,
                                f"{card} shows at {at} at {size}")
                self.picked(window, at, f"{card} at {size[0]}", label)
        self.assertEqual(window.close("不保存"), 0)

    def test_an_illustration_is_posed_saved_reopened_in_its_view_and_exported_with_flat_regions(self):
        first = self.open("first")
        # A template of another category of the start screen is seen and used in the view-only mode, and 退出 leads
        # back to the screen.
        first.click_label("场景")
        first.until("scenes.json", lambda path: self.assertTrue(self.shows(first, "对坐"), "the scenes' templates"))
        first.click_label("对坐")
        first.until("viewing.json", lambda path: self.assertTrue(self.shows(first, "创作模式"), "the view-only rows"))
        self.assertFalse(self.shows(first, "16:9"), "the start screen gave way to the template")
        first.click_label("分镜")
        first.until("shots.json", lambda path: self.assertTrue(self.shows(first, "静态分镜"), "the shot types show"))
        first.click_label("退出")
        first.until("left.json", lambda path: self.assertTrue(self.shows(first, "16:9"), "the start screen is back"))
        self.assertTrue(self.shows(first, "对坐"), "on the category that the template came from")
        self.new_illustration(first)
        empty = self.settled(first, "empty")

        # The first figure, let go of, and the second beside her, not inside her.
        self.add_figure(first, "关节人偶", "one")
        self.let_go(first)
        alone = self.settled(first, "alone")
        mannequin = changed(empty, alone)
        self.assertGreater(len(mannequin), 500, "the mannequin shows")
        two = self.add_figure(first, "CC基准女性", "two")
        her = changed(alone, two)
        self.assertGreater(len(her), 500, "the second figure shows")
        self.assertLess(len(changed(alone, two) & mannequin) / len(mannequin), 0.05,
                        "the second figure stands clear of the first, neither inside her nor in front of her")
        apart = [abs(a - b) for a, b in zip(centre(mannequin), centre(her))]
        self.assertGreater(apart[0], 100, f"the figures stand apart: {centre(mannequin)} and {centre(her)}")

        # Her ring carries her across the floor from the first press, and the view stays where it was.
        view = cameras(first)
        at = ring(two)
        by = (-220, 110)
        first.drag(at, by)
        moved = self.settled(first, "moved")
        went = [b - a for a, b in zip(at, ring(moved))]
        for distance, wanted in zip(went, by):
            self.assertAlmostEqual(distance, wanted, delta=0.25 * abs(wanted) + 10, msg=f"the ring went by {went}")
        self.assertEqual(cameras(first), view, "the view stayed where it was")

        # Her hand: in a T-pose, the farthest of her to the left of the screen is her fingertips, and her palm lies
        # a little in from them. She is let go of to be seen without the marks of the selection, and chosen again.
        self.let_go(first)
        her = changed(alone, self.settled(first, "placed")) - mannequin
        tip = min(her)
        span = max(her)[0] - tip[0]
        palm = centre(near(her, tip, 0.08 * span))
        first.click(centre([p for p in her if p[1] < centre(her)[1]]))
        first.until("chosen.json", lambda path: self.assertTrue(self.shows(first, "替换角色"), "a click chose her"))
        self.assertFalse(self.shows(first, "FK"), "the view's drags pose by controls")
        pull = (0, 0.3 * span)
        first.drag(palm, pull)
        self.settled(first, "pulled")
        self.assertEqual(cameras(first), view, "a drag that starts on her does not orbit the view")
        self.let_go(first)
        posed = self.settled(first, "posed")
        after = changed(alone, posed) - mannequin
        self.assertLess(len(near(after, palm, 0.02 * span)), 0.3 * len(near(her, palm, 0.02 * span)),
                        "the hand left where it was")
        self.assertTrue(near(after, (palm[0] + pull[0], palm[1] + pull[1]), 0.06 * span), "the hand went down")
        self.assertGreater(max(x for x, _ in her ^ after) - tip[0], 0.2 * span, "the arm follows the hand")

        # The view framed close with the wheel, and saved into the first entry of the save panel.
        first.point(centre(mannequin | after))
        for _ in range(2):
            first.xdotool("click", "4")
        framed = self.settled(first, "framed")
        view = cameras(first)
        self.assertGreater(len(changed(posed, framed, step=4)), 1000, "the wheel took the view in")
        first.click_label("保存读取")
        first.click_label("存档_01")
        first.click_label("保存")
        told = first.until("saved.json", lambda path: [text for text in first.told()
                                                      if text.startswith("已保存：")] or self.fail("no save told"))
        self.assertIn("已保存：作品 1 › 片段_01 › 3D_01 › 存档_01", told)
        self.assertTrue(any(line.startswith("已保存 存档_01") for line in first.told("outcomeLine")))
        artworks = sorted((self.data / "kuvolab_archives").iterdir())
        self.assertEqual([path.name for path in artworks], ["1.artwork"], "the entry's artwork, and no other")
        self.assertGreater(artworks[0].stat().st_size, 1000, "the artwork holds the work")
        self.assertEqual(first.close(), 0, "the window closes as a window does")

        # Started again on the same folder, the entry opens in the view and the poses it was saved with.
        second = self.open("second")
        second.click_label("保存读取")
        second.click_label("存档_01")
        second.click_label("读取")
        second.click_label("关闭")
        reopened = self.settled(second, "reopened")
        self.assertLess(len(changed(framed, reopened, step=4)) / len(changed(posed, framed, step=4)), 0.05,
                        "the work comes back as it was framed")
        self.assertSameCameras(cameras(second), view, "in the view camera it was saved with")

        # F12 writes the page and its guides at the page's size.
        second.key("F12")

        def written(path):
            said = [e["label"] for e in elements(second.look()) if e["label"].startswith("已保存 8 张图片到 ")]
            assert said, "no pictures told"
            return pathlib.Path(said[0].removeprefix("已保存 8 张图片到 "))

        folder = second.until("exported.json", written)
        self.assertEqual(folder, self.pictures / "Kuvo3")
        self.addCleanup(self.keep, folder, "*.png")
        page = min(folder.glob("*.png"), key=lambda p: len(p.name))
        pictures = {guide: folder / f"{page.stem} {guide}.png" for guide in GUIDES}
        width, height, _ = read_png(page)
        self.assertAlmostEqual(width / height, 16 / 9, delta=0.01)
        self.assertEqual({read_png(path)[:2] for path in pictures.values()}, {(width, height)})

        # Over the figures, the region guide is flat, a colour to each figure, and unlike the normal guide.
        mask, region, normal = (read_png(pictures[guide])[2] for guide in ("actor mask", "region", "normal"))
        background = mask[0][0]
        figures = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2) if mask[y][x] != background]
        self.assertGreater(len(figures), 1000, "the figures show in the mask")
        flats = Counter(region[y][x] for x, y in figures).most_common()
        self.assertGreater(sum(count for _, count in flats[:2]) / len(figures), 0.9, f"flat: {flats[:6]}")
        self.assertGreater(flats[1][1] / len(figures), 0.1, f"each figure a colour of her own: {flats[:6]}")
        same = sum(region[y][x] == normal[y][x] for x, y in figures)
        self.assertLess(same / len(figures), 0.05, "the region guide is not the normal guide")
        self.assertGreater(len(Counter(normal[y][x] for x, y in figures)), 50, "the normal guide shades the figures")
        self.assertEqual(second.close(), 0)

    def frame_texts(self, window):
        """The timeline's current frame, its last frame and the play range's last frame, as the ruler shows them."""
        texts = {e["name"]: e["label"] for e in elements(window.look()) if e["kind"] == "Text"}
        return int(texts["curframeText"]), int(texts["leftTime2"]), int(texts["rightTime2"])

    def mmd_page(self, window):
        """Opens the MMD page, unless it shows already."""
        if not self.shows(window, "导入"):
            window.click_label("额外功能")
            window.click_label("MMD")

    def test_an_mmd_figure_comes_in_clear_and_chosen_dances_in_time_and_comes_back_with_its_dance(self):
        files = self.folder / "files"
        files.mkdir()
        (files / "boxy.pmd").write_bytes(figure("boxy"))
        # Ten seconds at the motion's 30 frames a second: the left arm rises by 90 degrees, steadily.
        (files / "lift.vmd").write_bytes(vmd([("左腕", 0, 0), ("左腕", 300, 90)]))
        first = self.open("first")
        self.new_illustration(first)
        empty = self.settled(first, "empty")
        self.add_figure(first, "关节人偶", "mannequin")
        self.let_go(first)
        alone = self.settled(first, "mannequin alone")
        mannequin = changed(empty, alone)

        # Imported on the MMD page, the figure is said to be in its list; added from there, she stands clear of the
        # mannequin and comes chosen.
        self.mmd_page(first)
        first.click_label("导入")
        first.step(f'{{"pick": "{files / "boxy.pmd"}"}}')
        first.click_label("角色")
        first.until("imported.json", lambda path: self.assertIn(
            "已导入“boxy”：在 额外功能 › MMD › 列表 › 角色 里", first.told()))
        first.click_label("列表")
        first.click_label("角色")
        first.click_label("boxy")
        first.click_label("添加角色")
        first.until("chosen.json", lambda path: self.assertTrue(self.shows(first, "替换角色"), "she comes chosen"))
        self.let_go(first)
        both = self.settled(first, "both")
        her = changed(alone, both)
        self.assertGreater(len(her), 300, "the MMD figure shows")
        self.assertLess(len(her & mannequin) / len(mannequin), 0.05, "she stands clear of the mannequin")

        self.mmd_page(first)
        first.step(f'{{"pick": "{files / "lift.vmd"}"}}')
        first.click_label("导入")
        first.click_label("动画")
        first.click_label("列表")
        first.click_label("动画")
        first.click_label("lift.vmd")
        first.click_label("添加动画")
        # The play range reaches the end of the dance: 300 of its frames are 240 of the timeline's 24 a second.
        first.click_label("时间线")
        first.until("stretched.json", lambda path: self.assertEqual(self.frame_texts(first)[1:], (240, 240)))
        # The start of her dance, as the timeline shows it at frame 0.
        self.assertEqual(self.frame_texts(first)[0], 0)
        first.click_label("关闭")
        start = self.settled(first, "at frame 0")
        first.click_label("时间线")

        # Played in the window, the dance keeps the clock however long a frame takes.
        first.click_label("播放")
        samples = []
        deadline = time.monotonic() + 6
        while time.monotonic() < deadline:
            samples.append((time.monotonic(), self.frame_texts(first)[0]))
        first.click_label("播放")
        (t0, f0), (t1, f1) = samples[1], samples[-1]
        self.assertAlmostEqual((f1 - f0) / (t1 - t0), 24, delta=4, msg=f"frames against seconds: {samples}")
        first.click_label("关闭")
        danced = self.settled(first, "danced")
        self.assertGreater(len(changed(both, danced)), 50, "she danced")

        first.click_label("保存读取")
        first.click_label("存档_01")
        first.click_label("保存")
        first.until("saved.json", lambda path: [text for text in first.told()
                                                if text.startswith("已保存：")] or self.fail("no save told"))
        self.assertEqual(first.close(), 0)

        # Started again, the work comes back with her dance. A work keeps no frame of the timeline, which stands at 0
        # in a new run: she stands as at the start of her dance, where the counter says, and the first look at the
        # timeline does not turn her.
        second = self.open("second")
        second.click_label("保存读取")
        second.click_label("存档_01")
        second.click_label("读取")
        second.click_label("关闭")
        reopened = self.settled(second, "reopened")
        was, now = figures(start), figures(reopened)
        self.assertLess(len(was ^ now) / len(was), 0.1, "the figures come back as they stand at frame 0")
        second.click_label("时间线")
        self.assertEqual(self.frame_texts(second), (0, 240, 240))
        second.click_label("关闭")
        self.assertLess(len(changed(reopened, self.settled(second, "timeline seen"))), 50,
                        "the timeline showed the frame she stood at")
        second.click_label("时间线")
        second.click_label("最后一帧")
        second.click_label("关闭")
        self.assertGreater(len(changed(reopened, self.settled(second, "at the end"))), 50,
                           "her dance came back, and shows its end")
        self.assertEqual(second.close(), 0)


unittest.main(argv=sys.argv[:1])
