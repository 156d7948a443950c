#!/usr/bin/env bash
# Runs a test program with a home of its own, so that nothing it writes by the desktop's conventions (the data home,
# the pictures folder, the caches, the settings) lands in the home of the person who runs the tests.
#
#   own_home.sh [--cache DIR] PROGRAM [ARGUMENTS...]
#
# --cache names a cache folder that the programs of one build share, so that what one compiles the next may reuse.
set -euo pipefail
cache=
if [[ ${1:-} == --cache ]]; then
    cache=$2
    shift 2
fi
# The compiler cache is the user's, and a test that builds may use it as any build does.
if [[ -z ${CCACHE_DIR:-} ]] && command -v ccache >/dev/null; then
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/home.XXXXXX")
trap 'rm -rf "$home"' EXIT
if [[ -n $cache ]]; then
    mkdir -p "$cache"
    chmod 700 "$cache"
fi
export HOME=$home XDG_CACHE_HOME=${cache:-$home/.cache} XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_STATE_HOME=$home/.local/state
unset XDG_PICTURES_DIR
status=0
"$@" || status=$?
exit "$status"
