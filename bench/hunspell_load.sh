#!/usr/bin/env bash
# How long hunspell takes to load a dictionary: the median of RUNS starts of
# `hunspell -d DICT -l` on one syllable, for the generated pair and for
# Debian's hunspell-bo.
#   bench/hunspell_load.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
median() {  # median DICT
    local times=() start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        echo ཀ | hunspell -d "$1" -l > /dev/null
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
for dict in "$build/hunspell/dict/bo" /usr/share/hunspell/bo; do
    [ -f "$dict.aff" ] || continue
    size=$(( $(stat -L -c %s "$dict.aff") + $(stat -L -c %s "$dict.dic") ))
    printf '%-32s %8.1f ms to load (median of %d), %6.2f MB\n' "$dict" "$(echo "$(median "$dict") / 1000" | bc -l)" \
        "$runs" "$(echo "$size / 1000000" | bc -l)"
done
