"""Plays every script of the examples and of the tests twice, each run on a fresh data folder, and holds the two to the
same standard output and the same pictures, byte for byte. Arguments: the program, the folder of the examples and the
folder of the tests. KUVO3_REPEAT_JOBS sets how many scripts play at once (3 by default), each as two programs.

A script's opening comment gives its options as `kuvo3 run` takes them. One that begins "After NAME.jsonl" plays in
the folder that NAME.jsonl has left, and one that names a motion file of `motion_files` finds it in its folder.
"""

import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import motion_files  # noqa: E402
from repeat_runs import differences, script_options, twice  # noqa: E402

PROGRAM, EXAMPLES, TESTS = (pathlib.Path(argument).resolve() for argument in sys.argv[1:4])
JOBS = int(os.environ.get("KUVO3_REPEAT_JOBS", "3"))
# The files that a script may ask for in its working folder, and their bytes.
FILES = {"wave.vmd": motion_files.WAVE}
# What the engine logs at its end about its frames' waits for other threads.
WAITED = re.compile(r"(\d+) of (\d+) frames waited for other threads, (\d+) ms in all")


def scripts():
    return sorted(EXAMPLES.glob("*.jsonl")) + sorted(TESTS.rglob("*.jsonl"))


def command(script):
    return [PROGRAM, "run", *script_options(script.read_text()), script]


def prepare(script):
    """What a folder needs before the script plays in it: the files it names, and the script that it follows."""
    text = script.read_text()
    first = re.match(r"# After (\S+\.jsonl)", text)

    def prepared(folder):
        for name, data in FILES.items():
            if name in text:
                (folder / name).write_bytes(data)
        if first:
            earlier = script.parent / first[1]
            subprocess.run([str(a) for a in command(earlier)], cwd=folder, capture_output=True, check=True)

    return prepared


def play(script):
    """Plays the script twice side by side, and gives the exit codes, what differs, what the runs waited, and the
    seconds that they took."""
    start = time.monotonic()
    with twice(command(script), prepare=prepare(script)) as runs:
        found = differences(runs)
        waits = [WAITED.findall(run.stderr) for run, _ in runs]
        return [run.returncode for run, _ in runs], [run.stderr for run, _ in runs], found, waits, \
            time.monotonic() - start


class Repeats(unittest.TestCase):
    def test_every_script_plays_the_same_twice(self):
        found = scripts()
        self.assertGreater(len(found), 10, "the examples and the tests' scripts are found")
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            results = dict(zip(found, pool.map(play, found)))
        for script, (codes, errors, differing, waits, seconds) in results.items():
            name = script.relative_to(script.parents[1])
            with self.subTest(str(name)):
                self.assertEqual(codes, [0, 0], errors[0][-3000:])
                self.assertEqual(differing, [], "the two runs differ")
                # What the waits for other threads cost, for each run.
                waited = ", ".join(f"{w[0][0]} of {w[0][1]} frames waited {w[0][2]} ms" for w in waits if w)
                print(f"{name}: {seconds:.1f} s for both runs; {waited}", file=sys.stderr)


unittest.main(argv=sys.argv[:1] + sys.argv[4:])
