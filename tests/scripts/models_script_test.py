"""Runs scripts/models on stand-in packages, with a stand-in npm and converter."""

import importlib.machinery
import importlib.util
import io
import json
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "models"


def load_script():
    loader = importlib.machinery.SourceFileLoader("models_script", str(SCRIPT))
    spec = importlib.util.spec_from_loader("models_script", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


MODELS = load_script()

# Copies the model and describes it, so that a test can see which bytes reached it.
CONVERTER = """#!/usr/bin/env python3
import json, shutil, sys
shutil.copy(sys.argv[1], sys.argv[2])
print(json.dumps({"inputs": [{"name": "in", "shape": [1, 3, 8, 8]}], "outputs": [{"name": "out", "shape": [1, 4]}]}))
"""

# As npm fails without a network: the reason first, and last the log that holds it again.
UNREACHABLE_NPM = """#!/bin/sh
echo "npm error code ENOTFOUND" >&2
echo "npm error network request to https://registry.example/@mediapipe%2fpose failed, reason: getaddrinfo" >&2
echo "npm error A complete log of this run can be found in: /root/.npm/_logs/debug-0.log" >&2
exit 1
"""


def fake_model(name):
    """Bytes that pass for a model file: "TFL3" at byte 4, then the name, so that each file is known again."""
    return b"\x1c\x00\x00\x00TFL3" + name.encode()


class ModelsScript(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.root)
        self.cache = self.root / "cache"
        self.out = self.root / "models" / "tracking"
        bin_dir = self.root / "bin"
        bin_dir.mkdir()
        for name, text in {"npm": UNREACHABLE_NPM, "convert": CONVERTER}.items():
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        self.converter = bin_dir / "convert"
        self.env = {**os.environ, "PATH": f"{bin_dir}:{os.environ['PATH']}"}

    def run_script(self):
        return subprocess.run([SCRIPT, self.converter, self.out, self.cache], capture_output=True, text=True,
                              env=self.env)

    def cache_packages(self, damaged=None):
        """Puts a tarball of each package in the cache, laid out as the real ones are."""
        self.cache.mkdir(exist_ok=True)
        for package, version in MODELS.PACKAGES.items():
            files = {}
            # A small file first, so that no model starts at offset 0.
            data, entries = b"Left\nRight\n", [{"filename": "/assets/handedness.txt", "start": 0, "end": 11}]
            for _, (owner, source, where, _) in MODELS.MODELS.items():
                if owner != package:
                    continue
                model = b"damaged!" + source.encode() if source == damaged else fake_model(source)
                if where == "file":
                    files[source] = model
                else:
                    entries.append({"filename": f"/assets/{source}", "start": len(data), "end": len(data) + len(model)})
                    data += model
            stem = package.split("/")[1] + "_solution_packed_assets"
            files[f"{stem}.data"] = data
            files[f"{stem}_loader.js"] = ("var x = 1; loadPackage(" + json.dumps({"files": entries}) + ");").encode()
            path = self.cache / f"{package[1:].replace('/', '-')}-{version}.tgz"
            with tarfile.open(path, "w:gz") as archive:
                for name, content in files.items():
                    info = tarfile.TarInfo(f"package/{name}")
                    info.size = len(content)
                    archive.addfile(info, io.BytesIO(content))

    def test_without_npm_or_a_cached_package_it_fails_saying_what_to_do(self):
        result = self.run_script()
        self.assertEqual(result.returncode, 1)
        self.assertIn("npm could not fetch @mediapipe/pose@", result.stderr)
        self.assertIn("npm error code ENOTFOUND", result.stderr)
        self.assertIn("failed, reason: getaddrinfo", result.stderr)
        self.assertIn("Connect to the npm registry", result.stderr)
        self.assertFalse(self.out.exists())

    def test_without_npm_it_says_which_package_brings_it(self):
        self.env["PATH"] = str(self.root / "empty")
        result = subprocess.run([shutil.which("python3"), SCRIPT, self.converter, self.out, self.cache],
                                capture_output=True, text=True, env=self.env)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot run npm to fetch @mediapipe/pose@", result.stderr)
        self.assertIn("install Debian's npm", result.stderr)

    def test_cached_packages_are_cut_at_the_loader_offsets_and_listed(self):
        self.cache_packages()
        result = self.run_script()
        self.assertEqual(result.returncode, 0, result.stderr)
        manifest = json.loads((self.out / "manifest.json").read_text())
        self.assertEqual(sorted(manifest["models"]), sorted(MODELS.MODELS))
        for name, (package, source, _, value_range) in MODELS.MODELS.items():
            entry = manifest["models"][name]
            self.assertEqual((self.out / entry["file"]).read_bytes(), fake_model(source), name)
            self.assertEqual(entry["source"], {"package": package, "version": MODELS.PACKAGES[package], "file": source})
            self.assertEqual(entry["input_range"], value_range)
            self.assertEqual(entry["inputs"], [{"name": "in", "shape": [1, 3, 8, 8]}])

    def test_a_cut_that_is_not_a_model_fails_and_keeps_the_previous_models(self):
        self.cache_packages()
        self.assertEqual(self.run_script().returncode, 0)
        before = (self.out / "manifest.json").read_text()
        self.cache_packages(damaged="palm_detection_full.tflite")
        result = self.run_script()
        self.assertEqual(result.returncode, 1)
        self.assertIn('@mediapipe/hands/palm_detection_full.tflite is not a TFLite model (no "TFL3"', result.stderr)
        self.assertEqual((self.out / "manifest.json").read_text(), before)


if __name__ == "__main__":
    unittest.main()
