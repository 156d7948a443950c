"""Opens `kuvo3 edit` on a virtual display, as a person does from a terminal, and reads what the terminal shows.
Argument: the program.

The terminal gets the errors and the path of the log; the log gets the rest, unless --verbose is given or a script is
played into a pipe."""

import os
import pathlib
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv[1])
# A line of the log below the errors, in colour on a terminal.
INFO = re.compile(r"\d\d:\d\d:\d\d\.\d{3} (\x1b\[[0-9;]*m)?(info|warning)")


def read_some(descriptor):
    """What waits on the terminal; nothing once the program has closed its end."""
    if not select.select([descriptor], [], [], 0.1)[0]:
        return b""
    try:
        return os.read(descriptor, 65536)
    except OSError:
        return b""


def read_all(descriptor, process, done, seconds=90):
    """What the program writes to the terminal until `done` holds."""
    text, deadline = b"", time.monotonic() + seconds
    while not done():
        text += read_some(descriptor)
        if process.poll() is not None:
            raise AssertionError(f"kuvo3 edit ended with {process.returncode}: {text.decode(errors='replace')}")
        if time.monotonic() > deadline:
            raise AssertionError(f"the script did not finish: {text.decode(errors='replace')}")
    time.sleep(0.5)
    while more := read_some(descriptor):
        text += more
    return text.decode(errors="replace").replace("\r\n", "\n")


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb")
class EditTerminal(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder, True)
        display = ":" + str(500 + os.getpid() % 400)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)
        self.environment = {**os.environ, "DISPLAY": display}
        time.sleep(1)

    def edit(self, name, *options, output=None):
        """Runs the editor with a terminal for standard error, and for standard output unless `output` is given."""
        script = ['{"frames": 30}', '{"tap": {"label": "16:9", "nth": 1}}', '{"frames": 30}', '{"ui": "shown.json"}']
        (self.folder / f"{name}.txt").write_text("\n".join(script) + "\n")
        master, terminal = pty.openpty()
        self.addCleanup(os.close, master)
        data = self.folder / name / "data"
        process = subprocess.Popen(
            [PROGRAM, "edit", *options, "--screen", "1600x1000", "--dpi", "96", "--data", str(data), f"{name}.txt"],
            cwd=self.folder, env=self.environment, stdout=output or terminal, stderr=terminal)
        os.close(terminal)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        shown = self.folder / "shown.json"
        shown.unlink(missing_ok=True)
        text = read_all(master, process, lambda: shown.exists() and shown.stat().st_size > 0)
        process.terminate()
        return text, data / "kuvo3.log"

    def test_the_terminal_gets_only_errors_and_where_the_log_is(self):
        text, log = self.edit("quiet")
        self.assertEqual(text.splitlines()[0], f"kuvo3: the log is in {log}")
        self.assertNotRegex(text, INFO)
        self.assertNotIn('"frame":', text)
        kept = log.read_text()
        self.assertRegex(kept, r" info +\{\"frame\": \d+, \"method\": \"InitComplete\"")
        self.assertRegex(kept, r" info +\{\"frame\": \d+, \"queued\": ")

    def test_commands_still_reach_a_pipe_or_a_file(self):
        with open(self.folder / "commands.jsonl", "w") as output:
            text, log = self.edit("piped", output=output)
        self.assertNotRegex(text, INFO)
        self.assertRegex((self.folder / "commands.jsonl").read_text(), r"\"method\": \"InitComplete\"")
        self.assertNotIn('"method": "InitComplete"', log.read_text())

    def test_without_a_script_the_commands_go_only_into_the_log_whatever_standard_output_is(self):
        data = self.folder / "person" / "data"
        log = data / "kuvo3.log"
        with open(self.folder / "out.txt", "w") as output:
            process = subprocess.Popen([PROGRAM, "edit", "--screen", "1600x1000", "--dpi", "96", "--data", str(data)],
                                       cwd=self.folder, env=self.environment, stdout=output,
                                       stderr=subprocess.DEVNULL)
            self.addCleanup(process.wait)
            self.addCleanup(process.kill)
            deadline = time.monotonic() + 90
            while not (log.exists() and '"queued": ' in log.read_text()):
                self.assertIsNone(process.poll(), "kuvo3 edit ended")
                self.assertLess(time.monotonic(), deadline, "nothing was queued")
                time.sleep(0.2)
            process.terminate()
        self.assertNotIn('"frame":', (self.folder / "out.txt").read_text())

    def test_verbose_shows_everything_on_the_terminal_too(self):
        text, log = self.edit("verbose", "--verbose")
        self.assertRegex(text, INFO)
        self.assertIn('"method": "InitComplete"', text)
        self.assertRegex(log.read_text(), INFO)


unittest.main(argv=sys.argv[:1])
