#!/usr/bin/env bash
# Open and Check in the real window on generated Tibetan texts: a 3 MB text
# and a text of a million syllables (about 13 MB); with "large", once on a
# 50 MB text instead, to see whether the engine holds it at all; with
# "real", on 3 MB of real running text instead (half classical, half modern,
# from the development text of data/README.md, in TEXT_DIR), where the
# context check finds what it would find in a writer's text. Each run checks
# with the context check and without it.
#   bench/open_check_bench.sh [BUILD_DIR] [RUNS] [large|real]
# Runs without a display (offscreen) unless DISPLAY is set; under xvfb-run
# the engine draws as it would on a screen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-3}
mode=${3:-}
# shellcheck source=bench/window_env.sh
. "$here/bench/window_env.sh"

if [ "$mode" = real ]; then
    real=$build/bench-real-3MB.txt
    texts_dir=${TEXT_DIR:-/work/shared/data/text}
    # Whole lines from the start of each text, 1.5 MB of each.
    [ -f "$real" ] || for part in kangyur-009-012 nanhai-dev; do
        head -c 1500000 "$texts_dir/$part.txt" | sed '$d'
    done > "$real"
    texts=("$real")
elif [ "$mode" = large ]; then
    large=$build/bench-corpus-50MB.txt
    [ -f "$large" ] || python3 "$here/tools/make_corpus.py" "$large" --megabytes 50
    texts=("$large")
else
    three=$build/bench-corpus-3MB.txt
    million=$build/bench-corpus-1M-syllables.txt
    [ -f "$three" ] || python3 "$here/tools/make_corpus.py" "$three" --megabytes 3
    [ -f "$million" ] || python3 "$here/tools/make_corpus.py" "$million" --syllables 1000000
    texts=("$three" "$million")
fi

for text in "${texts[@]}"; do
    # Peak memory of the program (the engine's own processes not included).
    /usr/bin/time -f "peak memory of the window process: %M KB" \
        "$build/bench/open_check_bench" "$text" "$runs" 2> >(grep -v -e propagateSizeHints -e "^$" >&2)
    echo
done
