#!/usr/bin/env bash
# A paste of 2,500 lines (about 300 KB of Tibetan) in the real window: at a
# caret and over the whole page, on a page of 60 lines and on the 3 MB page,
# with the saved text compared and one Undo.
#   bench/paste_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-3}
# shellcheck source=bench/window_env.sh
. "$here/bench/window_env.sh"

three=$build/bench-corpus-3MB.txt
[ -f "$three" ] || python3 "$here/tools/make_corpus.py" "$three" --megabytes 3
small=$scratch/small.txt
head -n 60 "$three" > "$small"
# 2,500 lines of about 120 characters, cut from the same kind of text.
pasted=$scratch/pasted.txt
python3 - "$three" "$pasted" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read().replace("\n", "")
open(sys.argv[2], "w", encoding="utf-8").write(
    "\n".join(text[i * 120:(i + 1) * 120] for i in range(2500)) + "\n")
PY
for page in "$small" "$three"; do
    "$build/bench/paste_bench" "$page" "$pasted" "$runs" 2> >(grep -v -e propagateSizeHints -e "^$" >&2)
done
