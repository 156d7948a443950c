"""Plays a program twice at once, each run in a folder of its own, and tells what differs between the two."""

import concurrent.futures
import contextlib
import difflib
import os
import pathlib
import re
import subprocess
import tempfile

# The temporary data folder of a run that names none.
TEMPORARY_DATA = re.compile(r"kuvo3-run-[A-Za-z0-9_]+")


def script_options(text):
    """The options of `kuvo3 run` that a script's opening comment names: its screen, its data folder, the editor and
    its density."""
    header = "\n".join(line for line in text.split("\n{", 1)[0].splitlines() if line.startswith("#"))
    screen, data = re.search(r"--screen (\d+x\d+)", header), re.search(r"--data (\S+?)[,.;:]?(\s|$)", header)
    dpi = re.search(r"--dpi (\d+)", header)
    options = (["--screen", screen[1]] if screen else []) + (["--data", data[1]] if data else [])
    return options + (["--editor"] if "--editor" in header else []) + (["--dpi", dpi[1]] if dpi else [])


@contextlib.contextmanager
def twice(arguments, script=None, prepare=None):
    """Runs `arguments` twice side by side, each in a new working folder, and gives [(completed run, folder)] * 2.
    `prepare`, when given, is called with each folder first. The folders last until the `with` ends. Side by side,
    the second run costs little time, and two runs that race each other for the machine show a fault of timing all
    the sooner."""
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        folders = [pathlib.Path(first), pathlib.Path(second)]

        def run(folder):
            if prepare:
                prepare(folder)
            return subprocess.run([str(a) for a in arguments], input=script, capture_output=True, text=True,
                                  cwd=folder)

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            runs = list(pool.map(run, folders))
        yield list(zip(runs, folders))


def _normalised(output, folder):
    for path in {str(folder), os.path.realpath(folder)}:
        output = output.replace(path, "FOLDER")
    return TEMPORARY_DATA.sub("kuvo3-run-X", output)


def differences(runs):
    """What differs between two runs of `twice`: the first line of standard output that differs, and each picture
    that only one of them wrote or that the two wrote differently."""
    (first, a), (second, b) = runs
    found = []
    outputs = [_normalised(first.stdout, a).splitlines(), _normalised(second.stdout, b).splitlines()]
    if outputs[0] != outputs[1]:
        changed = [line for line in difflib.unified_diff(*outputs, lineterm="", n=0) if line[:1] in "+-"]
        found.append("standard output: " + " / ".join(changed[2:4]))
    pictures = [{p.relative_to(folder) for p in folder.rglob("*.png")} for folder in (a, b)]
    found += [f"{p}: written by one run only" for p in sorted(pictures[0] ^ pictures[1])]
    found += [f"{p}: differs" for p in sorted(pictures[0] & pictures[1]) if (a / p).read_bytes() != (b / p).read_bytes()]
    return found
