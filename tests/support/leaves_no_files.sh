#!/usr/bin/env bash
# Runs a test program with a temporary folder of its own, and fails when the program leaves anything there.
set -euo pipefail
TMPDIR=$(mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
"$@"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 2)
if [[ -n $left ]]; then
    printf 'Left in the temporary folder:\n%s\n' "$left" >&2
    exit 1
fi
