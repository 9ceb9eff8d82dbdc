#!/usr/bin/env bash
# Correcting on a checked 3 MB page in the real window: a right-click on a red
# mark until its menu shows, one replacement, and a replace-all of a
# misspelling the text holds 100 times.
#   bench/correct_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-3}
# shellcheck source=bench/window_env.sh
. "$here/bench/window_env.sh"

three=$build/bench-corpus-3MB.txt
[ -f "$three" ] || python3 "$here/tools/make_corpus.py" "$three" --megabytes 3
# The same text with "ཀཀཀ་" put into 100 lines spread over it.
text=$scratch/corpus-100.txt
python3 - "$three" "$text" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
step = max(1, len(lines) // 100)
for i in range(100):
    lines[i * step] = "\u0f40\u0f40\u0f40\u0f0b" + lines[i * step]
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(lines))
PY
"$build/bench/correct_bench" "$text" "ཀཀཀ" "$runs" 2> >(grep -v -e propagateSizeHints -e "^$" >&2)
