#!/usr/bin/env bash
# The Python module beside quillem-check --context on 10 MB of real running
# text (the development text of data/README.md): the same findings, and the
# rate of each.
#   bench/python_check.sh [BUILD_DIR] [TEXT...]
set -euo pipefail
# The figures are the model's own, whatever the user's personal dictionary.
export XDG_DATA_HOME=/nonexistent
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
[ $# -gt 0 ] || set -- /work/shared/data/text/kangyur-009-012.txt /work/shared/data/text/nanhai-dev.txt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# 10 MB, cut at a line's end.
cat "$@" > "$scratch/all.txt"
head -c 10000000 "$scratch/all.txt" | sed '$d' > "$scratch/text.txt"
export QUILLEM_LIBRARY=$build/libquillem/libquillem.so.1 PYTHONPATH=$here/python

# shellcheck source=bench/timing.sh
. "$here/bench/timing.sh"

# A pipeline as the README shows it: read, check, write FILE:LINE:COLUMN lines.
cat > "$scratch/pipeline.py" <<'PY'
import sys, quillem
text = open(sys.argv[1], encoding="utf-8", newline="").read()
suggest = "--suggest" in sys.argv
findings = quillem.Checker(suggestions=5).check(text)
out, line, column, at = [], 1, 1, 0
for f in findings:
    for i in range(at, f.start):
        c = text[i]
        if c == "\r" or (c == "\n" and (i == 0 or text[i - 1] != "\r")):
            line, column = line + 1, 1
        elif c != "\n":
            column += 1
    at = f.start
    entry = "%s:%d:%d: %s%s" % (sys.argv[1], line, column, f.text, " (context)" if f.kind == "suspect" else "")
    if suggest and f.suggestions:
        entry += " ==> " + ", ".join(f.suggestions)
    out.append(entry + "\n")
sys.stdout.write("".join(out))
PY
cd "$scratch"
size=$(stat -c %s text.txt)
echo "text: $* (first $size bytes)"
for args in "--context" "--context --suggest"; do
    "$build/app/quillem-check" $args text.txt > program.out || true
    /usr/bin/python3 pipeline.py text.txt $args > module.out
    if cmp -s program.out module.out; then
        echo "$args: $(wc -l < program.out) findings, the same"
    else
        echo "$args: the module differs from quillem-check:" >&2
        diff program.out module.out | head >&2
        exit 1
    fi
    program=$(best 3 "$build/app/quillem-check" $args text.txt)
    module=$(best 3 /usr/bin/python3 pipeline.py text.txt $args)
    printf '%-20s quillem-check %ss (%s MB/s), Python module %ss (%s MB/s): %s of the rate\n' "$args" \
        "$program" "$(echo "$size / 1000000 / $program" | bc -l | xargs printf '%.1f')" \
        "$module" "$(echo "$size / 1000000 / $module" | bc -l | xargs printf '%.1f')" \
        "$(echo "$program / $module" | bc -l | xargs printf '%.2f')"
done
