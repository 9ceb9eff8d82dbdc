#!/bin/sh
# The C example (EXAMPLE, run by RUNNER if given) reports on FILE what
# quillem-check --suggest reports, with and without the context check:
#   c_example_test.sh EXAMPLE QUILLEM_CHECK FILE [RUNNER...]
set -eu
example=$1 check=$2 file=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Never the user's own personal dictionary.
export XDG_DATA_HOME="$scratch/data" HOME="$scratch"
cp "$file" "$scratch/text.txt"
cd "$scratch"
for context in "" --context; do
    "$check" --suggest $context text.txt > expected || [ $? -eq 1 ]
    "$@" "$example" $context text.txt | tr -d '\r' > got || [ $? -eq 1 ]
    if ! cmp -s expected got; then
        echo "c_example_test: ${context:-plain}: the example differs from quillem-check" >&2
        diff expected got | head -20 >&2
        exit 1
    fi
    echo "${context:-plain}: $(wc -l < got) findings, the same"
done
