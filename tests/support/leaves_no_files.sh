#!/usr/bin/env bash
# Runs a test program with a temporary folder and a home of its own, and fails when the program leaves anything in the
# temporary folder.
#
#   leaves_no_files.sh [--cache DIR] PROGRAM [ARGUMENTS...]      --cache as for own_home.sh
set -euo pipefail
TMPDIR=$(mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
"$(dirname "$0")/own_home.sh" "$@"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 2)
if [[ -n $left ]]; then
    printf 'Left in the temporary folder:\n%s\n' "$left" >&2
    exit 1
fi
