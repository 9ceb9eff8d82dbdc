#!/usr/bin/env bash
# quillem-check on a very large file: wall time, peak memory, and the same
# errors as when the file is checked in parts.
#   bench/cli_large_file.sh [BUILD_DIR] [MEGABYTES] [PARTS]
set -euo pipefail
# The figures are the model's own, whatever the user's personal dictionary.
export XDG_DATA_HOME=/nonexistent
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
megabytes=${2:-500}
parts=${3:-5}
text=$build/bench-corpus-${megabytes}MB.txt
[ -f "$text" ] || python3 "$here/tools/make_corpus.py" "$text" --megabytes "$megabytes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/time -f "%e s, peak memory %M KiB" -o "$work/time" "$build/app/quillem-check" "$text" > "$work/whole" || [ $? -eq 1 ]
echo "whole file ($(stat -c %s "$text") bytes): $(grep -v exited "$work/time"), $(wc -l < "$work/whole") rejected occurrences"

# Cut at line boundaries; shift each part's line numbers back into place.
lines=$(wc -l < "$text")
split -l $(((lines + parts - 1) / parts)) -d "$text" "$work/part."
offset=0
for part in "$work"/part.*; do
    "$build/app/quillem-check" "$part" | awk -F: -v OFS=: -v off="$offset" -v name="$text" \
        '{ $1 = name; $2 = $2 + off; print }' >> "$work/parts" || [ $? -eq 1 ]
    offset=$((offset + $(wc -l < "$part")))
done
if cmp -s "$work/whole" "$work/parts"; then
    echo "checked in $parts parts: the same $(wc -l < "$work/parts") lines"
else
    echo "checked in $parts parts: DIFFERENT" >&2
    exit 1
fi
