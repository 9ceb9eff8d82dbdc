#!/usr/bin/env bash
# enchant-2 with the pair on Enchant's Hunspell path ($XDG_DATA_DIRS/hunspell,
# in a scratch folder, never the user's): the words it reports in a Tibetan
# paragraph are exactly the runs that quillem-check reports, in order.
#   enchant_test.sh DICT_DIR QUILLEM_CHECK PARAGRAPH
set -euo pipefail
dict=$1 program=$2 paragraph=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/share/hunspell" "$scratch/home" "$scratch/config" "$scratch/data"
cp "$dict/bo.aff" "$dict/bo.dic" "$scratch/share/hunspell/"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=$scratch/share

expected=$("$program" --no-personal "$paragraph" | sed 's/^[^ ]* //' || true)
actual=$(enchant-2 -d bo -l "$paragraph")
[ -n "$expected" ] || { echo "enchant_test: quillem-check reports nothing in $paragraph" >&2; exit 1; }
if [ "$actual" != "$expected" ]; then
    echo "enchant_test: enchant-2 reports otherwise than quillem-check:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
# Its suggestions are the pair's, not those of another Tibetan dictionary.
first=$(sed -n 1p <<< "$expected")
ours=$(printf '%s\n' "$first" | hunspell -d "$dict/bo" -a | sed -n 2p | sed 's/^& [^ ]* [0-9]* [0-9]*: //')
theirs=$(printf '%s\n' "$first" | enchant-2 -d bo -a | sed -n 2p | sed 's/^& [^ ]* [0-9]* [0-9]*: //')
[ -n "$ours" ] && [ "$ours" = "$theirs" ] || {
    echo "enchant_test: enchant-2 suggests '$theirs' for $first, hunspell with the pair '$ours'" >&2
    exit 1
}
echo "enchant-2: reports $(wc -l <<< "$actual") syllables, as quillem-check does; suggests as hunspell does"
