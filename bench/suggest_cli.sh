#!/usr/bin/env bash
# What --suggest costs quillem-check: the start-up (an empty input, a
# hundred starts in a row) and a large generated Tibetan text, each against
# plain quillem-check.
#   bench/suggest_cli.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
# The figures are the model's own, whatever the user's personal dictionary.
export XDG_DATA_HOME=/nonexistent
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
megabytes=${2:-40}
check=$build/app/quillem-check
text=$build/bench-corpus-${megabytes}MB.txt
[ -f "$text" ] || python3 "$here/tools/make_corpus.py" "$text" --megabytes "$megabytes"

# shellcheck source=bench/timing.sh
. "$here/bench/timing.sh"

starts() {  # a hundred starts on an empty input
    for _ in $(seq 100); do "$@" < /dev/null > /dev/null; done
}

# Taken in turns, so that a busy moment on a shared machine hits both.
plain=999
suggest=999
for _ in 1 2 3 4 5 6 7; do
    plain=$(printf '%s\n%s\n' "$plain" "$(best 3 starts "$check")" | sort -g | head -1)
    suggest=$(printf '%s\n%s\n' "$suggest" "$(best 3 starts "$check" --suggest)" | sort -g | head -1)
done
printf 'start-up, plain          %.2f ms\n' "$(echo "$plain * 10" | bc -l)"
printf 'start-up, --suggest      %.2f ms (%.2f ms more)\n' "$(echo "$suggest * 10" | bc -l)" "$(echo "($suggest - $plain) * 10" | bc -l)"

echo "text: $text ($(stat -c %s "$text") bytes)"
echo "rejected occurrences: $("$check" "$text" | wc -l), of them with suggestions: $("$check" --suggest "$text" | grep -c ' ==> ' || true)"
printf 'quillem-check            %ss\n' "$(best 3 "$check" "$text")"
printf 'quillem-check --suggest  %ss\n' "$(best 3 "$check" --suggest "$text")"
