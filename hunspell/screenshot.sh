#!/usr/bin/env bash
# The screenshot docs/hunspell-writer.png: Writer with the dictionary's .oxt,
# showing a Tibetan paragraph with its misspellings underlined (see
# tools/writer-screenshot for what it needs).
#   hunspell/screenshot.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/writer-screenshot" "$(ls "$1"/quillem-bo-*.oxt)" "$(cat "$root/tests/hunspell/paragraph.txt")" \
    "$root/docs/hunspell-writer.png"
