#!/usr/bin/env bash
# Times quillem-check --context beside the plain check and `wc -m` on real
# running text (the development text of data/README.md, never counted).
#   bench/context_cli.sh [BUILD_DIR] [TEXT...]
set -euo pipefail
# The figures are the model's own, whatever the user's personal dictionary.
export XDG_DATA_HOME=/nonexistent
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
[ $# -gt 0 ] || set -- /work/shared/data/text/kangyur-009-012.txt /work/shared/data/text/nanhai-dev.txt
text=$(mktemp)
trap 'rm -f "$text"' EXIT
cat "$@" > "$text"

# shellcheck source=bench/timing.sh
. "$here/bench/timing.sh"

size=$(stat -c %s "$text")
echo "text: $* ($size bytes)"
echo "rejected occurrences: $("$build/app/quillem-check" "$text" | wc -l)"
echo "with --context: $("$build/app/quillem-check" --context "$text" | wc -l) lines"
for args in "" "--context" "--context --suggest"; do
    seconds=$(best 5 "$build/app/quillem-check" $args "$text")
    printf 'quillem-check %-20s %ss  %s MB/s\n' "$args" "$seconds" "$(echo "$size / 1000000 / $seconds" | bc -l | xargs printf '%.1f')"
done
printf 'wc -m %-28s %ss\n' "" "$(LC_ALL=C.UTF-8 best 5 wc -m "$text")"
