"""`kuvo3 edit` in a real window on a virtual display, worked with xdotool's mouse and keys, for the window tests.

Nothing here waits for a span of time. After each thing that the mouse or the keyboard does, the program is asked to
run a frame and describe its screen: once that description is written, the program has taken in what was done. What
that sets going is waited for by taking pictures or descriptions until one shows it, up to a deadline that only a hung
program reaches."""

import ctypes
import ctypes.util
import json
import pathlib
import subprocess
import sys
import time

# How long the program may take to show what was done, on the busiest machine; a program that takes longer has hung.
PATIENCE = 120


def elements(dump):
    """Every element of a description of the screen, parents before their children."""
    found = []

    def walk(element):
        found.append(element)
        for child in element["children"]:
            walk(child)

    for element in dump["elements"]:
        walk(element)
    return found


def wait_for(path, process, seconds=PATIENCE):
    """The file, once the program has written it: it writes each whole under another name and then renames it."""
    deadline = time.monotonic() + seconds
    while not path.exists():
        if process.poll() is not None:
            raise AssertionError(f"kuvo3 edit ended with {process.returncode} before it wrote {path.name}")
        if time.monotonic() > deadline:
            raise AssertionError(f"{path.name} was not written")
        time.sleep(0.02)
    return path


def close_window(display, window):
    """Asks the window to close, as a window manager's close button does: a WM_DELETE_WINDOW message."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError(f"no display {display}")
    try:
        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = window
        event.message.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.message.data[1] = 0  # CurrentTime
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


class EditorWindow:
    """One run of `kuvo3 edit` in a window of `size` on `environment`'s display, fed steps on its standard input.
    Its files (the steps' pictures and descriptions, its output) go into `folder`; `test` cleans up after it."""

    def __init__(self, test, program, folder, environment, size, data, name="edit"):
        self.folder, self.environment, self.size = folder, environment, size
        self.out = folder / f"{name}.out"
        self.err = folder / f"{name}.err"
        out, err = open(self.out, "w"), open(self.err, "w")
        test.addCleanup(out.close)
        test.addCleanup(err.close)
        self.process = subprocess.Popen(
            [program, "edit", "--quiet", "--screen", f"{size[0]}x{size[1]}", "--dpi", "96", "--data", str(data), "-"],
            cwd=folder, env=environment, stdin=subprocess.PIPE, stdout=out, stderr=err, text=True)
        test.addCleanup(self.process.stdin.close)
        test.addCleanup(self.process.wait)
        test.addCleanup(self.process.kill)
        self.name, self.seen = name, 0
        self.window = subprocess.run(["xdotool", "search", "--sync", "--name", "Kuvo3"], env=environment,
                                     capture_output=True, text=True, timeout=PATIENCE).stdout.split()[0]

    def step(self, lines):
        """Gives the program script steps, one JSON object a line."""
        self.process.stdin.write(lines if lines.endswith("\n") else lines + "\n")
        self.process.stdin.flush()

    def after(self, name, frames=1):
        """The file of that name, written `frames` frames after what the mouse did last: a screenshot for a .png, a
        description of the screen for a .json."""
        kind = "screenshot" if name.endswith(".png") else "ui"
        path = self.folder / name
        path.unlink(missing_ok=True)
        self.step(f'{{"frames": {frames}}}\n{{"{kind}": "{name}"}}\n')
        return wait_for(path, self.process)

    def look(self, name=None):
        """The screen as the program describes it, now."""
        self.seen += 1
        return json.loads(self.after(name or f"{self.name} seen {self.seen}.json").read_text())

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

    def xdotool(self, *arguments):
        """Does that with the mouse or the keys, and returns once the program has taken it in."""
        # xdotool returns once the X server has passed the events on; the frame that the next step asks for reads them.
        subprocess.run(["xdotool", *arguments], env=self.environment, check=True, timeout=30)
        self.look()

    def point(self, at):
        self.xdotool("mousemove", "--window", self.window, str(round(at[0])), str(round(at[1])))

    def click(self, at, button="1"):
        self.point(at)
        # Down and up at once, a quick click: the program takes the press in one frame and the release in the next.
        self.xdotool("click", button)

    def drag(self, start, by, button="1", steps=10):
        """Presses the button at `start`, moves the pointer by `by` in even steps and lets go."""
        self.point(start)
        self.xdotool("mousedown", "--window", self.window, button)
        for step in range(1, steps + 1):
            self.point((start[0] + by[0] * step / steps, start[1] + by[1] * step / steps))
        self.xdotool("mouseup", "--window", self.window, button)

    def key(self, keys):
        self.xdotool("key", "--window", self.window, keys)

    def buttons(self, label, dump):
        """The visible buttons that show that label or bear that name, in reading order, top to bottom and then left
        to right, as centres in the window's pixels from its top left."""
        height = self.size[1]
        found = [e for e in elements(dump) if (e["label"] == label or e["name"] == label) and e.get("interactable")
                 and e["kind"] != "Text"]
        centres = [(x + width / 2, height - y - h / 2) for x, y, width, h in (e["rect"] for e in found)]
        return sorted(centres, key=lambda c: (round(c[1]), c[0]))

    def click_label(self, label, nth=1):
        """Clicks the `nth` button that shows that label, once the screen shows it standing still."""
        self.click(self.standing(label, nth))

    def standing(self, label, nth=1):
        """The centre of the `nth` button that shows that label, once the screen shows it standing still: in the same
        place in two descriptions one after the other. A screen that comes in moving, or rows that are laid out again as
        what they wait for comes, would take a button away from under a click aimed at where it was."""
        previous = [None]

        def shown(path):
            found = self.buttons(label, json.loads(path.read_text()))
            assert len(found) >= nth, f"no button {label} shows"
            earlier, previous[0] = previous[0], found[nth - 1]
            assert earlier == previous[0], f"the button {label} still moves"
            return previous[0]

        return self.until(f"{self.name} looking for a button.json", shown)

    def told(self, name="commandField"):
        """What the elements of that name say now: the message line, by default."""
        return [e["label"] for e in elements(self.look()) if e["name"] == name and e["label"]]

    def close(self, answer=None):
        """Closes the window as a person does, and waits for the program to end; its exit status. Where the work has
        unsaved changes the program asks first, and `answer` is the button that answers: 保存 or 不保存."""
        close_window(self.environment["DISPLAY"], int(self.window))
        if answer:
            self.point(self.standing(answer))
            # The program may end with this click, before it could describe its screen again.
            subprocess.run(["xdotool", "click", "1"], env=self.environment, check=True, timeout=30)
        status = self.process.wait(timeout=PATIENCE)
        if status:
            # What the program said of the step that failed, for whoever reads the test's output.
            sys.stderr.write(f"{self.name} ended with {status}:\n{self.err.read_text()[-3000:]}\n")
        return status
