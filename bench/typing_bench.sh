#!/usr/bin/env bash
# Check as you type in the real window on the checked 3 MB text and the text
# of a million syllables (about 12 MB): the work each key costs, with the item
# off and on, and the pause to updated marks, list and count.
#   bench/typing_bench.sh [BUILD_DIR] [RUNS]
# Runs without a display (offscreen) unless DISPLAY is set.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-3}
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

three=$build/bench-corpus-3MB.txt
million=$build/bench-corpus-1M-syllables.txt
[ -f "$three" ] || python3 "$here/tools/make_corpus.py" "$three" --megabytes 3
[ -f "$million" ] || python3 "$here/tools/make_corpus.py" "$million" --syllables 1000000
for text in "$three" "$million"; do
    "$build/bench/typing_bench" "$text" "$runs" 2> >(grep -v -e propagateSizeHints -e "^$" >&2)
done
