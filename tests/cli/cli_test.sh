#!/usr/bin/env bash
# End-to-end checks of karvento-solve: output, exit codes and error messages.
set -u
solve=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # check NAME CONDITION...
    local name=$1; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

# run FILE ARGS...: sets rc, out, err
run() {
    "$solve" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# A strip 8 cells long and 4 high: 2 ohm, printed under a German locale too.
LC_ALL=de_DE.UTF-8 run "$examples/strip.kvt" --potentials "$work/p.csv"
check "strip exit code" test "$rc" -eq 0
check "strip value" grep -q '^1\.99999999' <<<"$out"
check "strip report" test "$(sed -n 6p <<<"$out")" = "   R_ges =        2.000 Ohm"
check "strip report lines" test "$(wc -l <<<"$out")" -eq 6
check "csv header" test "$(head -1 "$work/p.csv")" = "x,y,node,potential"
check "csv rows" test "$(wc -l <"$work/p.csv")" -eq $((13 * 7 + 1))
check "csv first corner" grep -q '^0,0,1,' "$work/p.csv"
check "csv last corner" grep -q '^12,6,91,' "$work/p.csv"
# The reference node, the lower-left corner of the topmost Minus cell, is at 0.
check "csv reference node" grep -q '^10,4,63,0$' "$work/p.csv"

printf '+.\n.-\n' >"$work/short.kvt"
run "$work/short.kvt"
check "short circuit exit" test "$rc" -eq 1
check "short circuit message" grep -q 'Kurzschluss' <<<"$err"
check "short circuit no stdout" test -z "$out"

printf '1.-\n' >"$work/noplus.kvt"
run "$work/noplus.kvt"
check "missing plus exit" test "$rc" -eq 1
check "missing plus message" test "$(head -1 <<<"$err")" = "In Ihrer Anordnung fehlt aktuell die positive Elektrode."

printf 'raster 20\n+1-\n+1\n' >"$work/ragged.kvt"
run "$work/ragged.kvt"
check "ragged exit" test "$rc" -eq 2
check "ragged message" test "$err" = "$work/ragged.kvt:3:3: row has 2 cells, the first row 3"

printf '+\0-\n' >"$work/binary.kvt"
run "$work/binary.kvt"
check "binary exit" test "$rc" -eq 2
check "binary message" test "$err" = "$work/binary.kvt:1:2: binary data: NUL byte"

run "$work/none.kvt"
check "missing file exit" test "$rc" -eq 2
check "missing file message" test "$err" = "$work/none.kvt:1:1: cannot open the file for reading"

run
check "no arguments exit" test "$rc" -eq 2
check "no arguments usage" grep -q 'Usage' <<<"$err"
run "$examples/strip.kvt" --frobnicate
check "unknown option exit" test "$rc" -eq 2

run "$examples/strip.kvt" --potentials "$work/no/such/dir/p.csv"
check "unwritable csv exit" test "$rc" -eq 3
check "unwritable csv message" grep -q 'cannot write' <<<"$err"

run --help
check "help exit" test "$rc" -eq 0
check "help text" grep -q -- '--potentials' <<<"$out"

echo "cli: $passes passed, $failures failed"
test "$failures" -eq 0
