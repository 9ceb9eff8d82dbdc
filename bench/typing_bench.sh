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
# shellcheck source=bench/window_env.sh
. "$here/bench/window_env.sh"

three=$build/bench-corpus-3MB.txt
million=$build/bench-corpus-1M-syllables.txt
[ -f "$three" ] || python3 "$here/tools/make_corpus.py" "$three" --megabytes 3
[ -f "$million" ] || python3 "$here/tools/make_corpus.py" "$million" --syllables 1000000
for text in "$three" "$million"; do
    "$build/bench/typing_bench" "$text" "$runs" 2> >(grep -v -e propagateSizeHints -e "^$" >&2)
done
