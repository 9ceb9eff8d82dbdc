#!/usr/bin/env bash
# Times quillem-check against `wc -m` on the same large Tibetan text.
#   bench/cli_vs_wc.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
# The figures are the model's own, whatever the user's personal dictionary.
export XDG_DATA_HOME=/nonexistent
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
megabytes=${2:-40}
text=$build/bench-corpus-${megabytes}MB.txt
[ -f "$text" ] || python3 "$here/tools/make_corpus.py" "$text" --megabytes "$megabytes"

best() {  # the best wall time of five runs, in seconds
    local best=999
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null || [ $? -le 1 ]
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{print ($1 < b) ? $1 : b}')
    done
    echo "$best"
}

size=$(stat -c %s "$text")
echo "text: $text ($size bytes, $(LC_ALL=C.UTF-8 wc -m < "$text") characters)"
echo "rejected occurrences: $("$build/app/quillem-check" "$text" | wc -l)"
printf 'quillem-check  %ss\n' "$(best "$build/app/quillem-check" "$text")"
printf 'wc -m          %ss\n' "$(LC_ALL=C.UTF-8 best wc -m "$text")"
