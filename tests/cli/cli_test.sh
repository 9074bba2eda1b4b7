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
check "missing file message" test "$err" = "$work/none.kvt: No such file or directory"
run "$work"
check "directory exit" test "$rc" -eq 2
check "directory message" test "$err" = "$work: is a directory"

# Old Mac line ends: the CR is named, never printed raw.
printf '+1-\r+1-\r' >"$work/cr.kvt"
run "$work/cr.kvt"
check "cr message" test "$err" = "$work/cr.kvt:1:4: unknown character '\\r' (expected . + - 1 2)"

# Argument errors: one line and a hint, not the whole help.
run
check "no arguments exit" test "$rc" -eq 2
check "no arguments message" test "$(head -1 <<<"$err")" = "karvento-solve: FILE is required"
check "no arguments hint" test "$(wc -l <<<"$err")" -eq 2
run "$examples/strip.kvt" --frobnicate
check "unknown option exit" test "$rc" -eq 2
check "unknown option hint" test "$(tail -1 <<<"$err")" = "Run 'karvento-solve --help' for the options."
run --version
check "version" grep -qE '^karvento-solve [0-9]+\.[0-9]+' <<<"$out"

# Refusals of the calculation, with their German reasons.
refused() {  # NAME TEXT EXPECTED-FIRST-LINE
    printf "$2" >"$work/$1.kvt"
    run "$work/$1.kvt"
    check "$1 exit" test "$rc" -eq 1
    check "$1 message" test "$(head -1 <<<"$err")" = "$3"
    check "$1 no stdout" test -z "$out"
}
refused two-plus '+111-\n+111.\n....+\n' \
    "In Ihrer Anordnung besteht die positive Elektrode aus mehreren getrennten Gebieten."
refused two-minus '+111-\n+111.\n+...-\n' \
    "In Ihrer Anordnung besteht die negative Elektrode aus mehreren getrennten Gebieten."
refused no-material '+...-\n' "In Ihrer Anordnung fehlt aktuell ein Widerstandsbereich."
refused open-circuit '+11.11-\n' \
    "In Ihrer Anordnung gibt es keine leitende Verbindung zwischen den Elektroden: sie sind nur über den isolierenden Bereich verbunden."

# Outputs never destroy the input or each other, and a failed write is a failure.
cp "$examples/strip.kvt" "$work/in.kvt"
before=$(cksum <"$work/in.kvt")
run "$work/in.kvt" --potentials "$work/in.kvt"
check "potentials over input exit" test "$rc" -eq 2
check "potentials over input message" grep -q 'would overwrite the input file' <<<"$err"
run "$work/in.kvt" --png "$work/../$(basename "$work")/in.kvt"
check "png over input exit" test "$rc" -eq 2
check "input untouched" test "$(cksum <"$work/in.kvt")" = "$before"
run "$work/in.kvt" --potentials "$work/same" --png "$work/same"
check "same output twice exit" test "$rc" -eq 2
check "same output twice message" grep -q 'name the same file' <<<"$err"
check "same output twice nothing written" test ! -e "$work/same"
run "$work/in.kvt" --potentials ""
check "empty output exit" test "$rc" -eq 2
run "$work/in.kvt" --png /dev/full
check "png full disk exit" test "$rc" -eq 3
check "png full disk message" test "$err" = "karvento-solve: cannot write /dev/full: No space left on device"
"$solve" "$work/in.kvt" >/dev/full 2>"$work/err"
rc=$?
check "stdout full exit" test "$rc" -eq 3
check "stdout full message" test "$(cat "$work/err")" = "karvento-solve: cannot write standard output: No space left on device"
run "$work/in.kvt" --png "$work/x.png" --lines 10
check "lines without equipotentials exit" test "$rc" -eq 2
# An existing output is replaced whole, with no temporary file left behind.
printf 'old' >"$work/p2.csv"
run "$work/in.kvt" --potentials "$work/p2.csv"
check "replaced csv" test "$(head -1 "$work/p2.csv")" = "x,y,node,potential"
check "no temporary files" test -z "$(ls -A "$work" | grep '^\.')"
# Qt says nothing of its own, even without a runtime folder.
env -u XDG_RUNTIME_DIR "$solve" "$work/in.kvt" --png "$work/q.png" >/dev/null 2>"$work/err"
check "png without runtime folder quiet" test ! -s "$work/err"

run "$examples/strip.kvt" --potentials "$work/no/such/dir/p.csv"
check "unwritable csv exit" test "$rc" -eq 3
check "unwritable csv message" test "$err" = "karvento-solve: cannot write $work/no/such/dir/p.csv: No such file or directory"
check "unwritable csv no file" test ! -e "$work/no"

run --help
check "help exit" test "$rc" -eq 0
check "help text" grep -q -- '--potentials' <<<"$out"

echo "cli: $passes passed, $failures failed"
test "$failures" -eq 0
