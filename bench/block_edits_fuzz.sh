#!/usr/bin/env bash
# A longer run of the random edits over the line blocks of a large page
# (tests/window/window_blocks_test): each seed's cases on a blocked page and
# on the same text held whole, compared after Save and after Undo.
#   bench/block_edits_fuzz.sh [BUILD_DIR] [CASES] [FIRST_SEED] [SEEDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cases=${2:-200}
first=${3:-1}
seeds=${4:-5}
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config \
  XDG_CACHE_HOME=$scratch/cache LANG=C.UTF-8
status=0
for ((seed = first; seed < first + seeds; ++seed)); do
  echo "seed $seed, $cases cases"
  QUILLEM_BLOCK_EDIT_SEED=$seed QUILLEM_BLOCK_EDIT_CASES=$cases \
    "$build/tests/window/window_blocks_test" randomEditsAsOnAWholePage >"$scratch/out" 2>&1 || status=1
  grep -a -e '^FAIL' -e '^Totals' -e 'what()' -e ' on [0-9]*:[0-9]* to ' "$scratch/out" || true
done
exit $status
