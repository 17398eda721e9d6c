#!/usr/bin/env bash
# Fails when a library holds mutable state the clean slate does not know: every test must
# start as a new process, so each such variable needs a reset the clean slate calls.
# The sanitizers' own symbols (ODR indicators and the like) are no state of ours.
# Usage: mutable_statics.sh LIST LIBRARY...
set -euo pipefail
list=$1
shift
found=$(objdump -t -C "$@" |
    awk -F'\t' '$1 ~ / O \.(data|bss)/ && $1 !~ /\.rel\.ro/ {
             sub(/^[0-9a-f]+ /, "", $2); sub(/^\.hidden /, "", $2); print $2 }' |
    { grep -v -e '^DW\.ref\.' -e '^guard variable' -e '^__odr_asan\.' -e '^__asan' -e '^__ubsan' || true; } | sort -u)
known=$({ grep -v -e '^#' -e '^$' "$list" || true; } | cut -f1 | sort -u)
new=$(comm -23 <(echo "$found") <(echo "$known"))
gone=$(comm -13 <(echo "$found") <(echo "$known"))
if [[ -n $new ]]; then
    echo "Mutable state the clean slate does not know (give it a reset beside it, call it"
    echo "from tests/support/clean_slate.cpp, then list it in $list):"
    echo "$new"
fi
if [[ -n $gone ]]; then
    echo "Listed in $list but no longer in the libraries (take the line out):"
    echo "$gone"
fi
[[ -z $new && -z $gone ]]
