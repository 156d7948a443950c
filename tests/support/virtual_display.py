"""A virtual display of a test's own, for the editor's real window."""

import os
import subprocess


def start_display(test, width, height):
    """Starts Xvfb on a display number that it picks itself, so that tests side by side never share one, and ends it
    when the test is cleaned up. Returns the display's name, such as ":12", once it takes clients."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten",
                             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    test.addCleanup(xvfb.wait)
    test.addCleanup(xvfb.terminate)
    # Xvfb writes the number once it listens, and closes its end.
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise AssertionError(f"Xvfb started no display: it ended with {xvfb.wait()}")
    return ":" + number
