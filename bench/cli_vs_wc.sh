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

# shellcheck source=bench/timing.sh
. "$here/bench/timing.sh"

size=$(stat -c %s "$text")
echo "text: $text ($size bytes, $(LC_ALL=C.UTF-8 wc -m < "$text") characters)"
echo "rejected occurrences: $("$build/app/quillem-check" "$text" | wc -l)"
printf 'quillem-check  %ss\n' "$(best 5 "$build/app/quillem-check" "$text")"
printf 'wc -m          %ss\n' "$(LC_ALL=C.UTF-8 best 5 wc -m "$text")"
