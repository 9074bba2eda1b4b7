#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
check "cr message" test "$err" = "$work/cr.kvt:1:4: unknown character '\\r' (expected . + - 1 2 or A to H)"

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
check "help density" grep -q -- '--density' <<<"$out"
check "help figures" grep -q -- '--cell-size UM' <<<"$out"
check "help scale" grep -q -- '--scale' <<<"$out"

# Current flow. Without the new options standard output is as it was; with
# them the figures follow the usual six lines.
run "$examples/strip.kvt"
plain=$out
run "$examples/strip.kvt" --density "$work/d.csv"
check "density keeps the report" test "$out" = "$plain"
LC_ALL=de_DE.UTF-8 run "$examples/strip.kvt" --figures
check "figures exit" test "$rc" -eq 0
check "figures after the report" test "$(head -6 <<<"$out")" = "$plain"
check "figures lines" test "$(wc -l <<<"$out")" -eq 12
# A uniform strip 4 cells high: 0.25 A per cell width everywhere.
check "figures hot spot" grep -qE '^Hot spot of current density: 0\.25 A per cell width at 1 A in cell \([2-9], [1-4]\), 1 times the mean over the current-carrying film$' <<<"$out"
check "figures share 1" grep -qx 'Power share of material 1: 1' <<<"$out"
check "figures share 2" grep -qx 'Power share of material 2: 0' <<<"$out"

# The CSV: one row per visible cell (12 × 6), the file's characters, the
# current of the strip and the identity: the cell powers add up to R. The
# exact calculation's potentials carry a common scale error of about 1e-9
# (the insulator's 1 GOhm against the electrodes' 1 nOhm), hence 1e-8.
check "density header" test "$(head -1 "$work/d.csv")" = "x,y,material,jx,jy,j,power"
check "density rows" test "$(wc -l <"$work/d.csv")" -eq $((12 * 6 + 1))
check "density first cell" grep -q '^0,0,\.,' "$work/d.csv"
check "density plus" grep -q '^1,1,+,' "$work/d.csv"
check "density minus" grep -q '^10,4,-,' "$work/d.csv"
check "density material" grep -q '^2,1,1,' "$work/d.csv"
check "density last cell" test "$(tail -1 "$work/d.csv" | cut -d, -f1-3)" = "11,5,."
r=$(head -1 <<<"$plain")
check "density powers sum to R" awk -F, -v r="$r" 'NR > 1 { p += $7 } END { d = p - r; exit !(d < 1e-8 * r && -d < 1e-8 * r) }' "$work/d.csv"
check "density strip cells" awk -F, 'NR > 1 && $3 == "1" { n++; if (($4 - 0.25)^2 > 1e-16 || $5^2 > 1e-16 || ($6 - 0.25)^2 > 1e-16) bad++ } END { exit !(n == 32 && bad == 0) }' "$work/d.csv"
check "density column carries 1 A" awk -F, 'NR > 1 && $1 == 5 { s += $4 } END { exit !((s - 1)^2 < 1e-16) }' "$work/d.csv"
# In the bend the current runs down the leg from the positive electrode at
# the top, then right along the foot to the negative one.
run "$examples/bent.kvt" --density "$work/bent.csv"
check "density downwards" awk -F, '$1 == 3 && $2 == 10 { ok = $3 == "2" && $5 < -0.1 && $4^2 < 1e-4 } END { exit !ok }' "$work/bent.csv"
check "density to the right" awk -F, '$1 == 15 && $2 == 4 { ok = $3 == "2" && $4 > 0.1 && $5^2 < 1e-4 } END { exit !ok }' "$work/bent.csv"
LC_ALL=de_DE.UTF-8 run "$examples/strip.kvt" --density "$work/d2.csv"
check "density numbers with points" awk -F, 'NR > 1 && NF != 7 { bad++ } END { exit bad > 0 }' "$work/d2.csv"
check "density same in any locale" cmp -s "$work/d.csv" "$work/d2.csv"

# The operating point: a current, a voltage or a power that mean the same
# give the same figures; the limit passes or fails at the peak power density.
run "$examples/strip.kvt" --cell-size 500 --current 500 --power-limit 0.07
by_current=$out
check "physical exit" test "$rc" -eq 0
check "physical cell size" grep -qx 'Cell size: 500 um' <<<"$out"
check "physical operating point" grep -qx 'Operating point: 500 mA, 1 V, 500 mW' <<<"$out"
check "physical current density" grep -qx "Peak sheet current density at the painting's resolution: 0.25 A/mm (mean 0.25 A/mm over the current-carrying film)" <<<"$out"
check "physical power density" grep -qx "Peak power density at the painting's resolution: 0.0625 W/mm^2 (mean 0.0625 W/mm^2 over the current-carrying film)" <<<"$out"
# Averaged over a square on the drawn shape: on a uniform strip the density itself.
check "averaged power density" grep -qx 'Averaged peak power density: 0.0625 W/mm^2 +- 0 (over a 25 um square)' <<<"$out"
check "averaged current density" grep -qx 'Averaged peak current density: 0.25 A/mm +- 0 (over a 25 um square)' <<<"$out"
check "limit pass" grep -qx 'Power density limit 0.07 W/mm^2: pass' <<<"$out"
run "$examples/strip.kvt" --cell-size 500 --voltage 1 --power-limit 0.07
check "voltage same figures" test "$out" = "$by_current"
run "$examples/strip.kvt" --cell-size 500 --power 500 --power-limit 0.07
check "power same figures" test "$out" = "$by_current"
run "$examples/strip.kvt" --cell-size 500 --power 500 --power-limit 0.06
check "limit fail" grep -qx 'Power density limit 0.06 W/mm^2: FAIL' <<<"$out"
check "limit fail exit" test "$rc" -eq 4
check "limit fail full report" test "$(head -6 <<<"$out")" = "$(head -6 <<<"$by_current")"
run "$examples/strip.kvt" --cell-size 500 --power 500 --power-limit 0.06 --density "$work/failed.csv"
check "limit fail still writes" test "$rc" -eq 4 -a -s "$work/failed.csv"
run "$examples/strip.kvt" --cell-size 500 --current 500 --peak-size 100
check "peak size" grep -qx 'Averaged peak power density: 0.0625 W/mm^2 +- 0 (over a 100 um square)' <<<"$out"

# The hot spot is the cell of the largest power density: on a series strip
# of material 1 and material 2 at 5 ohm per square, a cell of material 2
# (columns 5 to 8), though |J| is the same in both.
printf 'rsheet2 5.0\n+11112222-\n+11112222-\n+11112222-\n+11112222-\n' >"$work/series5.kvt"
run "$work/series5.kvt" --figures
check "hot spot by power density" grep -qE '^Hot spot of power density: 0\.3125 W per cell at 1 A in cell \([5-8], [0-3]\), 1\.66667 times the mean over the current-carrying film$' <<<"$out"

# Two materials in series: 1 ohm of material 1, 2 ohm of material 2. The
# shares are 1/3 and 2/3 and the TCR (300·1 + 0·2)/3.
printf 'rsheet2 2.0\n+11112222-\n+11112222-\n+11112222-\n+11112222-\n' >"$work/series.kvt"
run "$work/series.kvt" --tcr1 300 --tcr2 0
check "series exit" test "$rc" -eq 0
check "series share 1" grep -qx 'Power share of material 1: 0.333333' <<<"$out"
check "series share 2" grep -qx 'Power share of material 2: 0.666667' <<<"$out"
check "series tcr" grep -qx 'Layout TCR: 100 ppm/K' <<<"$out"
# The bent resistor holds only material 2: its TCR alone is enough.
run "$examples/bent.kvt" --tcr2 -250
check "one material tcr" grep -qx 'Layout TCR: -250 ppm/K' <<<"$out"

# Bad values: one line, exit 2, nothing written.
refused_arguments() {  # NAME EXPECTED-FIRST-LINE FILE CSV-OPTION ARGS...
    local name=$1 expected=$2 input=$3 csv_option=$4; shift 4
    rm -f "$work/bad.csv"
    run "$input" "$csv_option" "$work/bad.csv" "$@"
    check "$name exit" test "$rc" -eq 2
    check "$name message" test "$(head -1 <<<"$err")" = "karvento-solve: $expected"
    check "$name no stdout" test -z "$out"
    check "$name no csv" test ! -e "$work/bad.csv"
}
bad() {  # NAME EXPECTED-FIRST-LINE ARGS...
    local name=$1 expected=$2; shift 2
    refused_arguments "$name" "$expected" "$examples/strip.kvt" --density "$@"
}
bad negative-size "--cell-size: The cell size must be a finite number greater than 0 (micrometres)." --cell-size -5 --current 1
bad nan-size "--cell-size: The cell size must be a finite number greater than 0 (micrometres)." --cell-size nan --current 1
bad letters "Could not convert: --cell-size = 12abc" --cell-size 12abc --current 1
bad zero-current "--current: The current must be a finite number greater than 0 (milliamperes)." --cell-size 10 --current 0
bad negative-voltage "--voltage: The voltage must be a finite number greater than 0 (volts)." --cell-size 10 --voltage -1
bad infinite-power "--power: The power must be a finite number greater than 0 (milliwatts)." --cell-size 10 --power inf
bad negative-limit "--power-limit: The power density limit must be a finite number of at least 0 (W/mm^2)." --cell-size 10 --power 1 --power-limit -1
bad nan-tcr "--tcr1: The temperature coefficient of material 1 must be a finite number (ppm/K)." --tcr1 nan
bad two-points "--current excludes --voltage" --cell-size 10 --current 1 --voltage 1
bad size-alone "--cell-size needs an operating point: --current, --voltage or --power" --cell-size 10
bad point-alone "--power needs --cell-size" --power 10
bad limit-alone "--power-limit needs --cell-size and an operating point (--current, --voltage or --power)" --power-limit 1
bad tcr-missing "--tcr1 is needed as well: the arrangement contains material 1" --tcr2 100
bad scale-without-density "--scale applies only to --view density" --png "$work/bad.png" --scale log
bad quantity-without-density "--quantity applies only to --view density" --png "$work/bad.png" --quantity power
bad quantity-value "--quantity: heat not in {j,power}" --png "$work/bad.png" --view density --quantity heat
bad too-large "The figures are too large to represent; check the cell size and the operating point." --cell-size 1e-300 --current 1e300
bad zero-peak-size "--peak-size: The peak size must be a finite number greater than 0 (micrometres)." --cell-size 10 --current 1 --peak-size 0
bad peak-size-alone "--peak-size needs --cell-size and an operating point (--current, --voltage or --power)" --peak-size 25
check "scale without density no png" test ! -e "$work/bad.png"
run "$work/in.kvt" --density "$work/in.kvt"
check "density over input exit" test "$rc" -eq 2
check "density over input message" test "$(head -1 <<<"$err")" = "karvento-solve: --density $work/in.kvt would overwrite the input file"
check "density over input untouched" test "$(cksum <"$work/in.kvt")" = "$before"
run "$examples/strip.kvt" --density "$work/same.csv" --potentials "$work/same.csv"
check "density twice exit" test "$rc" -eq 2
check "density twice message" grep -q 'name the same file' <<<"$err"
run "$examples/strip.kvt" --density /dev/full
check "density full disk exit" test "$rc" -eq 3
check "density full disk message" test "$err" = "karvento-solve: cannot write /dev/full: No space left on device"
run "$work/noplus.kvt" --density "$work/refused.csv" --figures
check "density refused exit" test "$rc" -eq 1
check "density refused no file" test ! -e "$work/refused.csv"
check "density refused no stdout" test -z "$out"

# Trim sweeps. A plunge from the bottom edge of the 99 x 40 strip across its
# whole width: R rises step by step and the last cell would sever the strip,
# so the sweep stops before it.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
run "$examples/plunge.kvt"
plunge_plain=$out
run "$examples/plunge.kvt" --cut plunge:50,0:up:40 --sweep "$work/s.csv" --trimmed "$work/t.kvt" --plot "$work/s.png"
check "sweep exit" test "$rc" -eq 0
check "sweep keeps the report" test "$(head -6 <<<"$out")" = "$plunge_plain"
check "sweep summary start" grep -qx 'Start: R = 2.475 ohm uncut' <<<"$out"
check "sweep severed" grep -qE '^End: cutting cell \(50, 39\) would leave no conducting path between the electrodes; the sweep stops before it, after 39 cells' <<<"$out"
check "sweep no target lines" test -z "$(grep -E '^(Target|Note)' <<<"$out")"
check "sweep header" test "$(head -1 "$work/s.csv")" = "step,x,y,r,dr,jmax"
check "sweep rows" test "$(wc -l <"$work/s.csv")" -eq 40
check "sweep cutting order" awk -F, 'NR > 1 && !($1 == NR - 1 && $2 == 50 && $3 == NR - 2) { bad++ } END { exit bad > 0 }' "$work/s.csv"
check "sweep R rises" awk -F, 'NR > 1 { if ($5 <= 0 || (NR > 2 && ($4 - prev - $5)^2 > 1e-24)) bad++; prev = $4 } END { exit bad > 0 }' "$work/s.csv"
# Measured on the exact network: 0.11160 ohm more after 10 cells, 1.30267 after 30.
check "sweep rise 10" awk -F, '$1 == 10 { d = $4 - 2.475 - 0.11160; ok = d * d < 25e-12 } END { exit !ok }' "$work/s.csv"
check "sweep rise 30" awk -F, '$1 == 30 { d = $4 - 2.475 - 1.30267; ok = d * d < 25e-12 } END { exit !ok }' "$work/s.csv"
check "sweep hot spot" awk -F, 'NR > 1 && !($6 > 0.025) { bad++ } END { exit bad > 0 }' "$work/s.csv"
# The trimmed file: the 39 cut cells of column 50 insulator, nothing else changed.
check "trimmed reads back" "$solve" "$work/t.kvt" >/dev/null
grid() { grep -E '^[-+.12]+$' "$1"; }
check "trimmed cells" test "$(diff <(grid "$examples/plunge.kvt" | cut -c51) <(grid "$work/t.kvt" | cut -c51) | grep -c '^> \.')" -eq 39
check "trimmed top cell kept" test "$(grid "$work/t.kvt" | head -1 | cut -c51)" = "1"
check "trimmed rest unchanged" cmp -s <(grid "$examples/plunge.kvt" | cut -c1-50,52-) <(grid "$work/t.kvt" | cut -c1-50,52-)
check "plot is a png" test "$(head -c 8 "$work/s.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a"
check "plot size" test "$(png_size "$work/s.png")" = "800x500"
# One Qt application draws the chart and the drawing area, saying nothing of its own.
env -u XDG_RUNTIME_DIR "$solve" "$examples/strip.kvt" --cut plunge:5,1:up:2 --plot "$work/q1.png" --png "$work/q2.png" >/dev/null 2>"$work/err"
check "plot and png quiet" test ! -s "$work/err"
check "plot and png both written" test "$(png_size "$work/q1.png")" = "800x500" -a -s "$work/q2.png"

# Trim to a target with an L-cut in the resistor of trim.kvt: the sweep stops
# at the first step with R >= target.
run "$examples/trim.kvt" --cut l:10,4:up:6:right:12 --target 3.4 --sweep "$work/lt.csv" --plot "$work/lt.png"
check "target exit" test "$rc" -eq 0
check "target reached" grep -qE '^Target 3\.4 ohm: reached with a cut of [0-9]+ cells, final R 3\.[0-9]+ ohm, overshoot [0-9.e-]+ ohm \([0-9.e-]+ %\), final sensitivity [0-9.e-]+ ohm per cell$' <<<"$out"
check "target note" grep -q '^Note: with a kerf one cell wide the last step is coarse' <<<"$out"
check "target stops at the first step over" awk -F, 'NR > 1 { n++; last = $4; if (NR > 2 && before >= 3.4) bad++; before = $4 } END { exit !(n > 1 && last >= 3.4 && bad == 0) }' "$work/lt.csv"
length=$(($(wc -l <"$work/lt.csv") - 1))
check "target cut length" grep -q "^Target 3.4 ohm: reached with a cut of $length cells" <<<"$out"
check "target turns" awk -F, 'NR > 1 && $3 == 9 && $2 == 11 { ok = 1 } END { exit !ok }' "$work/lt.csv"
check "target plot" test "$(png_size "$work/lt.png")" = "800x500"
run "$examples/trim.kvt" --cut plunge:10,4:up:3 --target 100
check "target not reached" grep -qE '^Target 100 ohm: not reached, after 3 cells R is [0-9.]+ ohm, [0-9.]+ ohm short' <<<"$out"
check "target not reached path done" grep -qE '^End: the path is done after 3 cells' <<<"$out"
# A target so small that the overshoot in per cent is no number: no "inf".
run "$examples/trim.kvt" --cut plunge:12,4:up:3 --target 1e-320
check "tiny target exit" test "$rc" -eq 0
check "tiny target no inf" test -z "$(grep -iE 'inf|nan' <<<"$out")"
run "$examples/trim.kvt" --cut plunge:10,4:up:3 --target 1 --sweep "$work/none.csv"
check "target reached uncut" grep -qx 'End: the uncut film already reaches the target, no cell is cut' <<<"$out"
check "target reached uncut csv" test "$(cat "$work/none.csv")" = "step,x,y,r,dr,jmax"

# The same plunge on the drawn shape (--continuum): the sweep CSV gets its R
# and error; at depth 20 the drawn shape rises by 0.48402 squares (finite
# elements with guaranteed bounds), the grid by 0.47212.
run "$examples/plunge.kvt" --cut plunge:50,0:up:20 --sweep "$work/ps.csv" --continuum
check "shape sweep exit" test "$rc" -eq 0
check "shape sweep header" test "$(head -1 "$work/ps.csv")" = "step,x,y,r,dr,jmax,r_continuum,r_error"
check "shape sweep depth 20" awk -F, '$1 == 20 { d = $7 - 2.475 - 0.48402; ok = d * d < 1e-6 && $8 > 0 && $8 < 1e-3 } END { exit !ok }' "$work/ps.csv"
check "shape sweep above the grid" awk -F, 'NR > 1 && !($7 > $4) { bad++ } END { exit bad > 0 }' "$work/ps.csv"
check "shape sweep report" grep -qE '^Drawn shape \(kerf one cell, every cell split into k x k cells, k = 1, 2, 4(, 8)*\): R uncut = 2\.475 \+- [0-9.e-]+ ohm, after 20 cells R = 2\.95[0-9]* \+- [0-9.e-]+ ohm$' <<<"$out"
# A kerf of half a cell (250 um on 500 um cells) is drawn on cells split 4 x 4 and more.
run "$examples/strip.kvt" --cut plunge:5,1:up:2 --continuum --kerf 250 --cell-size 500 --target 2.2 --sweep "$work/ks.csv"
check "kerf exit" test "$rc" -eq 0
check "kerf no figures" test -z "$(grep '^Hot spot' <<<"$out")"
check "kerf levels" grep -qE '^Drawn shape \(kerf 250 um, every cell split into k x k cells, k = 4, 8' <<<"$out"
check "kerf target" grep -qE '^Drawn shape: the target 2\.2 ohm is reached with a cut of 2 cells, R = 2\.45[0-9]* \+- [0-9.e-]+ ohm$' <<<"$out"
check "kerf narrower than the grid's" awk -F, 'NR > 1 && !($7 < $4) { bad++ } END { exit !(NR == 3 && bad == 0) }' "$work/ks.csv"
# A target the uncut shape already reaches.
run "$examples/strip.kvt" --cut plunge:5,1:up:2 --continuum --target 1
check "shape target reached uncut" grep -qE '^Drawn shape: the target 1 ohm is reached uncut, R = 2 \+- ' <<<"$out"

# Cuts and targets that cannot be used: one line, exit 2, nothing written.
bad_cut() {  # NAME EXPECTED-FIRST-LINE ARGS...
    local name=$1 expected=$2; shift 2
    refused_arguments "$name" "$expected" "$examples/plunge.kvt" --sweep "$@"
}
bad_cut cut-syntax 'cut "zigzag:1,1:up:3": the type must be plunge, l, double or serpentine' --cut zigzag:1,1:up:3
bad_cut cut-fields "cut \"l:50,0:up:3:left\": expected l:X,Y:DIR:LEN:TURN:LEN2 (6 fields separated by ':')" --cut l:50,0:up:3:left
bad_cut cut-direction 'cut "plunge:50,0:in:3": DIR must be up, down, left or right, not "in"' --cut plunge:50,0:in:3
bad_cut cut-outside-film "the cut plunge:0,5:right:5: the plunge starts at cell 0,5, which is not resistive film" --cut plunge:0,5:right:5
bad_cut cut-leaves-grid "the cut plunge:101,0:up:5 leaves the grid: the plunge starts at cell 101,0, outside the 101 x 40 cells" --cut plunge:101,0:up:5
bad_cut cut-no-cells "the cut plunge:50,0:up:0 has no cells" --cut plunge:50,0:up:0
bad_cut target-negative "--target must be a finite resistance greater than 0 (ohm), not -3" --cut plunge:50,0:up:3 --target -3
bad_cut target-nan "--target must be a finite resistance greater than 0 (ohm), not nan" --cut plunge:50,0:up:3 --target nan
bad_cut sweep-without-cut "--sweep requires --cut" --target 3
bad_cut kerf-without-continuum "--kerf needs --continuum: the sweep of the grid cuts whole cells, the kerf is drawn on the refined levels" --cut plunge:50,0:up:3 --kerf 50 --cell-size 100
bad_cut kerf-without-cell-size "--kerf needs --cell-size (the side of a cell in micrometres)" --cut plunge:50,0:up:3 --kerf 50 --continuum
bad_cut kerf-odd "--kerf 30: centred in cells of 100 um a kerf must take a whole number of parts of a cell split n x n for some n up to 16 (for example 100, 50, 25 or 12.5 um, or a third of a cell)" --cut plunge:50,0:up:3 --kerf 30 --cell-size 100 --continuum
bad_cut kerf-zero "--kerf must be a width greater than 0 (micrometres), not 0" --cut plunge:50,0:up:3 --kerf 0 --cell-size 100 --continuum
run "$work/in.kvt" --cut plunge:5,0:up:2 --trimmed "$work/in.kvt"
check "trimmed over input exit" test "$rc" -eq 2
check "trimmed over input message" test "$(head -1 <<<"$err")" = "karvento-solve: --trimmed $work/in.kvt would overwrite the input file"
check "trimmed over input untouched" test "$(cksum <"$work/in.kvt")" = "$before"
run "$work/in.kvt" --cut plunge:5,1:up:2 --sweep "$work/same.csv" --levels "$work/same.csv" --continuum
check "sweep and levels same file exit" test "$rc" -eq 2
check "sweep and levels same file message" grep -q 'name the same file' <<<"$err"
for option in --sweep --trimmed --plot; do
    run "$work/in.kvt" --cut plunge:5,1:up:2 "$option" /dev/full
    check "$option full disk exit" test "$rc" -eq 3
    check "$option full disk message" test "$err" = "karvento-solve: cannot write /dev/full: No space left on device"
done
printf '1.-\n' >"$work/noplus.kvt"
run "$work/noplus.kvt" --cut plunge:0,0:up:1 --sweep "$work/refused.csv"
check "sweep refused exit" test "$rc" -eq 1
check "sweep refused no file" test ! -e "$work/refused.csv"

# The continuum estimate of the L-bend in corner.kvt: the value in its comment.
run "$examples/corner.kvt"
corner_plain=$out
run "$examples/corner.kvt" --continuum --levels "$work/levels.csv"
check "continuum exit" test "$rc" -eq 0
check "continuum keeps the report" test "$(head -6 <<<"$out")" = "$corner_plain"
check "continuum one value line" test "$(grep -c '^R_continuum = ' <<<"$out")" -eq 1
check "continuum value" awk '/^R_continuum = / { d = $3 - 10.558729; ok = $4 == "+-" && $6 == "ohm" && d * d < 1e-6 && $5 > 0 && $5 < 1e-3 } END { exit !ok }' <<<"$out"
check "continuum converged" grep -qx 'Refinement converged: the estimated error is within the tolerance 0.0001 of R' <<<"$out"
check "levels header" test "$(head -1 "$work/levels.csv")" = "k,nodes,r,seconds"
check "levels rows as in the table" test "$(($(wc -l <"$work/levels.csv") - 1))" -eq "$(grep -cE '^ +[0-9]+ +[0-9]+ +[0-9.]+ +[0-9.]+$' <<<"$out")"
check "levels k doubles, R rises" awk -F, 'NR > 1 { if ($1 != 2^(NR - 2) || $2 <= 0 || $4 < 0 || (NR > 2 && $3 <= r)) bad++; r = $3 } END { exit !(NR >= 4 && bad == 0) }' "$work/levels.csv"
check "levels first is the grid" awk -F, -v r="$(head -1 <<<"$corner_plain")" 'NR == 2 { d = ($3 - r) / r; ok = d * d < 1e-14 } END { exit !ok }' "$work/levels.csv"
run "$examples/corner.kvt" --continuum --tolerance 0.1
check "continuum loose tolerance" test "$(grep -cE '^ +[0-9]+ +[0-9]+ ' <<<"$out")" -lt "$(($(wc -l <"$work/levels.csv") - 1))"
run "$examples/corner.kvt" --continuum --tolerance 2
check "tolerance out of range exit" test "$rc" -eq 2
check "tolerance out of range message" test "$(head -1 <<<"$err")" = "karvento-solve: --tolerance must be a relative error greater than 0 and less than 1, not 2"
# Two strips of 10 ohm per square joined only at a corner point: the grid
# conducts through it, the drawn shape does not; no value for the shape,
# exit 1, the grid's R still the first line.
printf '+222222.......\n.......222222-\n' >"$work/corner-point.kvt"
run "$work/corner-point.kvt"
corner_point_plain=$out
run "$work/corner-point.kvt" --continuum --tolerance 1e-3 --levels "$work/cp.csv"
check "corner point exit" test "$rc" -eq 1
check "corner point keeps the report" test "$(head -6 <<<"$out")" = "$corner_point_plain"
check "corner point no value" grep -qx 'R_continuum: none' <<<"$out"
check "corner point message" test "$err" = "karvento-solve: no value for the drawn shape: the current passes between cells (6, 1) and (7, 0), which touch only at a corner: in the drawn shape a corner point conducts nothing, so the shape has no value here (join the cells by a side, or part them)"
check "corner point no levels" test "$(cat "$work/cp.csv")" = "k,nodes,r,seconds"
# A stub of the positive electrode touching the body at a corner point:
# left out, and the estimate is of the rest.
printf '+1....\n+.1...\n+1111-\n' >"$work/stub.kvt"
run "$work/stub.kvt" --continuum
check "stub exit" test "$rc" -eq 0
check "stub note" grep -qx 'Note: resistance material that reaches the current path only through corner points (1 cell, the first at the corner of cells (1, 2) and (2, 1)) carries no current in the drawn shape and is left out' <<<"$out"
check "stub value" grep -q '^R_continuum = ' <<<"$out"
run "$examples/corner.kvt" --levels "$work/l2.csv"
check "levels without continuum exit" test "$rc" -eq 2
check "levels without continuum nothing" test ! -e "$work/l2.csv"
run "$examples/corner.kvt" --continuum --levels /dev/full
check "levels full disk exit" test "$rc" -eq 3
# An output that cannot be created is found before any work: nothing on
# standard output, nothing written.
for bad_path in / /proc/version "$work/missing/levels.csv"; do
    run "$examples/corner.kvt" --continuum --levels "$bad_path" --density "$work/early.csv"
    check "levels $bad_path exit" test "$rc" -eq 3
    check "levels $bad_path message" grep -q "^karvento-solve: cannot write $bad_path: " <<<"$err"
    check "levels $bad_path before the work" test -z "$out" -a ! -e "$work/early.csv"
done

# Grids beyond the exact calculation: a strip of material 2 (5 ohm per square)
# 118 cells long and 4 high between electrodes, 120 columns in all:
# R = 118 / 4 * 5 = 147.5 ohm.
{ echo "rsheet2 5.0"; for _ in 1 2 3 4; do printf '+%s-\n' "$(printf '2%.0s' $(seq 118))"; done; } >"$work/wide.kvt"
run "$work/wide.kvt"
check "wide refused exit" test "$rc" -eq 2
check "wide refused message" test "$err" = "$work/wide.kvt:2:102: more than 101 columns
karvento-solve: with --large the grid of 120 x 4 cells is read for the analysis solver (--cut, --continuum)"
run "$work/wide.kvt" --large
check "large exit" test "$rc" -eq 0
check "large first line" awk 'NR == 1 { d = ($1 - 147.5) / 147.5; ok = d * d < 1e-20 } END { exit !ok }' <<<"$out"
check "large report" test "$(sed -n 6p <<<"$out")" = "   R_ges =      147.500 Ohm"
check "large note" test "$err" = "karvento-solve: the grid of 120 x 4 cells is larger than the 101 x 62 cells the exact calculation holds: it does not run, R is from the analysis solver"
run "$work/wide.kvt" --large --cut plunge:60,0:up:4 --sweep "$work/w.csv" --trimmed "$work/wt.kvt" --continuum
check "large sweep exit" test "$rc" -eq 0
check "large sweep severed" grep -q 'no conducting path between the electrodes' <<<"$out"
check "large sweep rows" test "$(wc -l <"$work/w.csv")" -eq 4
check "large continuum" awk '/^R_continuum = / { d = ($3 - 147.5) / 147.5; ok = d * d < 1e-16 } END { exit !ok }' <<<"$out"
check "large trimmed" test "$(grep -E '^[-+.12]+$' "$work/wt.kvt" | cut -c61 | tr -d '\n')" = "2..."
check "large trimmed keeps the sheet" grep -qx 'rsheet2 5.0' "$work/wt.kvt"
# Three cells of column 60 are cut: the fourth severs the trimmed strip.
run "$work/wt.kvt" --large --cut plunge:60,3:down:1
check "large trimmed reads back" grep -q '^End: cutting cell (60, 3) would leave no conducting path' <<<"$out"
# A kerf on a grid beyond the exact calculation: the cell size is the kerf's unit.
run "$work/wide.kvt" --large --cut plunge:60,0:up:2 --continuum --kerf 50 --cell-size 100 --sweep "$work/wk.csv"
check "large kerf exit" test "$rc" -eq 0
check "large kerf rows" awk -F, 'NR > 1 && $7 > $4 - 1 && $8 > 0 { n++ } END { exit n != 2 }' "$work/wk.csv"
for option in "--potentials $work/wp.csv" "--density $work/wd.csv" "--png $work/wp.png" --figures "--tcr1 100"; do
    run "$work/wide.kvt" --large $option
    check "large $option exit" test "$rc" -eq 2
    check "large $option message" grep -qx "karvento-solve: ${option%% *} needs the exact calculation, which holds at most 101 x 62 cells; this grid has 120 x 4 (only --cut and --continuum with their options work on it)" <<<"$(head -1 <<<"$err")"
    check "large $option no stdout" test -z "$out"
done
check "large nothing written" test ! -e "$work/wp.csv" -a ! -e "$work/wd.csv" -a ! -e "$work/wp.png"
sed 's/^+/2/' "$work/wide.kvt" >"$work/wide-noplus.kvt"
run "$work/wide-noplus.kvt" --large
check "large refused exit" test "$rc" -eq 1
check "large refused message" test "$(tail -1 <<<"$err")" = "karvento-solve: the arrangement has no positive electrode"
check "large refused no stdout" test -z "$out"
# Beyond the exact calculation the same arrangements are refused: a
# positive electrode split in two is refused at 101 columns (by the exact
# calculation, in its words) and at 102 (in the analysis solver's English).
for columns in 101 102; do
    body=$(printf '1%.0s' $(seq $((columns - 2))))
    printf '+%s-\n%s\n+%s-\n' "$body" "$(printf '.%.0s' $(seq "$columns"))" "$body" >"$work/split-$columns.kvt"
    run "$work/split-$columns.kvt" --large
    check "split electrode $columns exit" test "$rc" -eq 1
    check "split electrode $columns no stdout" test -z "$out"
    split_message[columns]=$err
done
check "split electrode 101 message" grep -qx "In Ihrer Anordnung besteht die positive Elektrode aus mehreren getrennten Gebieten." <<<"${split_message[101]}"
check "split electrode 102 message" grep -qx "karvento-solve: The positive electrode of the arrangement consists of several separate regions." <<<"${split_message[102]}"
# Within the exact calculation's limits --large changes nothing.
run "$examples/strip.kvt" --figures
strip_figures=$out
run "$examples/strip.kvt" --large --figures
check "large within limits" test "$out" = "$strip_figures"
check "large within limits quiet" test -z "$err"

# The pastes: the first line is R for material 1 at sheet1 ohm per square,
# the file's cell size stands in for --cell-size, and 10 mA into the strip
# at 100 ohm per square takes 100 times the power of 1 ohm per square.
{ printf 'sheet1 100\nsheet2 1k\npitch 500\n'; grep -v '^[a-z#]' "$examples/strip.kvt"; } >"$work/paste.kvt"
run "$work/paste.kvt" --current 10
check "paste exit" test "$rc" -eq 0
check "paste first line" grep -q '^199\.999999' <<<"$(head -1 <<<"$out")"
check "paste report" test "$(sed -n 6p <<<"$out")" = "   R_ges =      200.000 Ohm"
check "paste cell size from the file" grep -qx 'Cell size: 500 um' <<<"$out"
check "paste power" grep -qx 'Operating point: 10 mA, 2 V, 20 mW' <<<"$out"
run "$examples/strip.kvt" --current 10 --cell-size 500
check "unit paste power" grep -qx 'Operating point: 10 mA, 0.02 V, 0.2 mW' <<<"$out"
run "$work/paste.kvt" --current 10 --cell-size 250
check "cell size given wins" grep -qx 'Cell size: 250 um' <<<"$out"
run "$work/paste.kvt"
check "paste without figures" test "$(wc -l <<<"$out")" -eq 6
# The sweep and its target are in the paste's ohms as well.
run "$work/paste.kvt" --cut plunge:5,1:up:2 --target 205
check "paste target reached" grep -q '^End: the target is reached' <<<"$out"
check "paste sweep start" grep -q '^Start: R = 200 ohm uncut' <<<"$out"
{ printf 'sheet2 1k\nrsheet2 10\n'; grep -v '^[a-z#]' "$examples/strip.kvt"; } >"$work/twice.kvt"
run "$work/twice.kvt"
check "sheet2 and rsheet2 exit" test "$rc" -eq 2
check "sheet2 and rsheet2 message" test "$err" = "$work/twice.kvt:2:1: sheet2 and rsheet2 both give the sheet resistance of material 2"

run --help
check "help cut" grep -q -- '--cut CUT' <<<"$out"
check "help cut forms" grep -q 'serpentine:X,Y:DIR:LEN:PITCH:COUNT' <<<"$out"
check "help continuum" grep -q -- '--continuum' <<<"$out"
check "help large" grep -q -- '--large' <<<"$out"

# Vector pictures beside --png (their content: tests/io).
run "$examples/strip.kvt" --svg "$work/v.svg" --pdf "$work/v.pdf" --view equipotentials --lines 5
check "vector exit" test "$rc" -eq 0
check "vector report unchanged" test "$(sed -n 6p <<<"$out")" = "   R_ges =        2.000 Ohm"
check "svg written" grep -q '<svg' "$work/v.svg"
check "pdf written" test "$(head -c 5 "$work/v.pdf")" = "%PDF-"
for option in --view --dark --lines --scale; do
    value=$(case $option in --view) echo network;; --lines) echo 5;; --scale) echo log;; esac)
    run "$examples/strip.kvt" $option $value
    check "$option alone exit" test "$rc" -eq 2
    check "$option alone message" test "$(head -1 <<<"$err")" = "karvento-solve: $option requires --png, --svg or --pdf"
done
run "$examples/strip.kvt" --svg "$work/same.svg" --pdf "$work/same.svg"
check "svg and pdf same file exit" test "$rc" -eq 2
check "svg and pdf same file message" grep -q 'name the same file' <<<"$err"
run "$examples/strip.kvt" --pdf /dev/full
check "pdf full disk exit" test "$rc" -eq 3
check "pdf full disk message" test "$err" = "karvento-solve: cannot write /dev/full: No space left on device"
# A refused calculation: the region view is drawn all the same, the
# equipotential view is not.
run "$work/short.kvt" --svg "$work/r.svg"
check "refused svg exit" test "$rc" -eq 1
check "refused svg regions written" grep -q '<svg' "$work/r.svg"
run "$work/short.kvt" --pdf "$work/r.pdf" --view equipotentials
check "refused pdf exit" test "$rc" -eq 1
check "refused pdf equipotentials not written" test ! -e "$work/r.pdf"
run "$work/wide.kvt" --large --svg "$work/wide.svg"
check "large svg exit" test "$rc" -eq 2
check "large svg not written" test ! -e "$work/wide.svg"

echo "cli: $passes passed, $failures failed"
test "$failures" -eq 0
