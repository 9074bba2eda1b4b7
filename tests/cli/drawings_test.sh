#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of drawings on karvento-cli: import (DXF written by
# ezdxf, SVG and PNG), export and the way back, refine on a drawing, the
# cut path of a trim as DXF, JSON against the schema, errors.
# usage: drawings_test.sh KARVENTO-CLI EXAMPLES SCHEMA PYTHON3 TESTS-DIR
set -u
cli=$1
examples=$2
schema=$3
python=$4
here=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # check NAME CONDITION...
    local name=$1; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
run() {
    "$cli" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}
# The rows of cells of an arrangement file.
rows() { grep -v -e '^#' -e ' ' -e '^$' "$1"; }
near() { awk -v x="$1" -v y="$2" -v e="$3" 'BEGIN { exit !((x - y) ^ 2 <= e ^ 2) }'; }
json() { "$python" -c "import json, sys; d = json.load(open(sys.argv[1])); print($1)" "$2"; }
valid() { "$python" "$here/validate_json.py" "$schema" "$@"; }

"$python" "$here/../io/make_dxf_fixtures.py" "$work" || { echo "FAILED: the DXF fixtures"; exit 1; }
lbend=(--map RES=1 --map PLUS=+ --map MINUS=-)

# 1. Import: the report, the file with its comments, JSON.
run import "$work/lbend.dxf" --pitch 250 "${lbend[@]}" -o "$work/lbend.kvt" --json "$work/import.json"
check "import exit" test "$rc" -eq 0
check "import first line" test "$(head -1 <<<"$out")" = "14 x 14 cells of 250 um (3500 x 3500 um)"
check "import fits" test "$(sed -n 2p <<<"$out")" = "fits the exact calculation"
check "import comments" grep -q '^# map RES=1$' "$work/lbend.kvt"
check "import reads back" test "$("$cli" solve "$work/lbend.kvt" | head -1)" = "$(head -1 <<<"$("$cli" solve "$work/lbend.dxf" --pitch 250 "${lbend[@]}")")"
check "import json valid" valid "$work/import.json"
check "import json cells" test "$(json 'd["cells"]["1"], d["cells"]["+"], d["fits_exact"]' "$work/import.json")" = "80 8 True"
# Without -o the arrangement goes to standard output, the report to standard error.
run import "$work/lbend.dxf" --pitch 250 "${lbend[@]}"
check "import to stdout" test "$(grep -v '^#' <<<"$out" | head -1)" = "rsheet2 10"
check "import report on stderr" grep -q '^14 x 14 cells' <<<"$err"

# 2. Refine on the drawing: every level rasterised anew; the L-bend has
#    2·2 + 0.5587 squares.
run refine "$work/lbend.dxf" --pitch 250 "${lbend[@]}" --tolerance 1e-4 --json "$work/refine.json"
check "refine exit" test "$rc" -eq 0
check "refine says rasterised anew" grep -q 'the drawing rasterised anew' <<<"$out"
check "refine json valid" valid "$work/refine.json"
check "refine value" "$python" -c '
import json, math, sys
d = json.load(open(sys.argv[1]))
sys.exit(not abs(d["r_continuum_ohm"] - (4 + 1 - 2 * math.log(2) / math.pi)) < 1e-3)' "$work/refine.json"
run solve "$work/lbend.dxf" --pitch 250 "${lbend[@]}" --continuum --tolerance 1e-3
check "solve --continuum on a drawing" grep -q '^R_continuum = 4\.55' <<<"$out"

# 3. Export and the way back, cell for cell, for DXF and SVG.
for ext in dxf svg; do
    run export "$examples/trim.kvt" -o "$work/trim.$ext" --pitch 25 --json "$work/export-$ext.json"
    check "export $ext exit" test "$rc" -eq 0
    check "export $ext json valid" valid "$work/export-$ext.json"
    run import "$work/trim.$ext" -o "$work/back-$ext.kvt"
    check "re-import $ext exit" test "$rc" -eq 0
    check "re-import $ext same cells" test "$(rows "$work/back-$ext.kvt")" = "$(rows "$examples/trim.kvt")"
    check "re-import $ext same R" test "$("$cli" solve "$work/back-$ext.kvt" | head -1)" = "$("$cli" solve "$examples/trim.kvt" | head -1)"
done
check "exported DXF reads in ezdxf" "$python" -c '
import sys, ezdxf
d = ezdxf.readfile(sys.argv[1])
layers = sorted({e.dxf.layer for e in d.modelspace()})
sys.exit(not (layers == ["electrode_minus", "electrode_plus", "insulator", "material_1"] and d.header["$INSUNITS"] == 13))' "$work/trim.dxf"

# 4. The cut path of a trim as DXF: the L-cut's centre line in um.
run trim "$examples/trim.kvt" --cut l:12,17:down:5:right:8 --pitch 25 --cut-dxf "$work/cut.dxf"
check "cut-dxf exit" test "$rc" -eq 0
check "cut-dxf centre line" "$python" -c '
import sys, ezdxf
d = ezdxf.readfile(sys.argv[1])
lines = [e for e in d.modelspace() if e.dxftype() == "LWPOLYLINE"]
points = [tuple(p) for p in lines[0].get_points("xy")] if len(lines) == 1 else []
sys.exit(not (len(points) == 3 and points[0] == (312.5, 437.5) and points[1][0] == 312.5 and points[2][1] == points[1][1]))' "$work/cut.dxf"
run trim "$examples/trim.kvt" --cut l:12,17:down:5:right:8 --cut-dxf "$work/cut2.dxf"
check "cut-dxf without pitch" test "$rc" -eq 2

# 5. SVG and pictures through the drawing module.
cat >"$work/strip.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="2mm" viewBox="0 0 10 2">
  <rect x="1" width="8" height="2" fill="#00ff00"/><rect width="1" height="2" id="plus"/><rect x="9" width="1" height="2" class="minus"/>
</svg>
SVG
run solve "$work/strip.svg" --pitch 500 --map '#00ff00=1' --map plus=+ --map .minus=-
check "svg strip is 4 squares" near "$(head -1 <<<"$out")" 4 1e-6
"$python" - "$work/strip.png" <<'PY'
import sys, zlib, struct
# A PNG of 10 x 2 pixels: red, 8 green, blue.
rows = b"".join(b"\0" + bytes([255, 0, 0]) + bytes([0, 255, 0]) * 8 + bytes([0, 0, 255]) for _ in range(2))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 10, 2, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
run solve "$work/strip.png" --pitch 10 --map '#ff0000=+' --map '#00ff00=1' --map '#0000ff=-'
check "png strip is 4 squares" near "$(head -1 <<<"$out")" 4 1e-6

# Two squares of film that meet at one point: the drawn shape has no value
# (exit 1, no estimate), from refine and from solve --continuum alike; so
# for the matrix of terminals joined through a corner point.
cat >"$work/point.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="4mm" height="2mm" viewBox="0 0 4 2">
  <rect width="1" height="1" id="plus"/><rect x="1" width="1" height="1" fill="#00ff00"/>
  <rect x="2" y="1" width="1" height="1" fill="#00ff00"/><rect x="3" y="1" width="1" height="1" id="minus"/>
</svg>
SVG
point=(--pitch 500 --map '#00ff00=1' --map plus=+ --map minus=-)
run refine "$work/point.svg" "${point[@]}"
check "refine of a point contact exit" test "$rc" -eq 1
check "refine of a point contact: no estimate" test "$(grep '^R_continuum' <<<"$out")" = 'R_continuum: none'
check "refine of a point contact says why" grep -q 'touch only at a corner' <<<"$out$err"
run solve "$work/point.svg" "${point[@]}" --continuum
check "solve --continuum of a point contact exit" test "$rc" -eq 1
check "solve --continuum of a point contact: no estimate" test "$(grep '^R_continuum' <<<"$out")" = 'R_continuum: none'
printf 'A1..\n..1B\n' >"$work/corner-terminals.kvt"
run matrix "$work/corner-terminals.kvt" --continuum
check "matrix --continuum through a corner point exit" test "$rc" -eq 1
check "matrix --continuum through a corner point says why" grep -q 'touch only at a corner' <<<"$err"

# 6. Errors: one English line, exit 2.
run import "$work/layers.dxf" --pitch 100 --map FILM=1
check "missing mapping exit" test "$rc" -eq 2
check "missing mapping names the layers" test "$err" = "karvento-cli import: $work/layers.dxf: no material is given for layer 'WIDE', layer 'HATCHED', layer 'PAD', layer 'SOLID'"
run import "$work/empty.dxf" --pitch 100 --map '*=1'
check "empty drawing" grep -q 'no closed or filled shapes' <<<"$err"
run import "$work/huge.dxf" --pitch 100 --map '*=1'
check "huge coordinate" grep -q 'more than 4000 x 4000' <<<"$err"
run import "$work/lbend.dxf" "${lbend[@]}"
check "no pitch" grep -q 'cell size must be' <<<"$err"
run import "$work/lbend.dxf" --pitch 250 --map RES=7
check "bad material" grep -q "bad mapping 'RES=7'" <<<"$err"
run import "$work/lbend.kvt" --pitch 250
check "not a drawing" grep -q 'unknown kind of file' <<<"$err"
run export "$examples/trim.kvt" -o "$work/trim.png" --pitch 25
check "export only dxf or svg" test "$rc" -eq 2

# 7. Hostile drawings: bounded work, nothing read outside the file, numbers
#    that are numbers. `timeout` only keeps a hang from stopping the test.
guarded() { timeout 120 "$cli" "$@" >"$work/out" 2>"$work/err"; rc=$?; out=$(cat "$work/out"); err=$(cat "$work/err"); }
printf '0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\nH\n91\n1\n92\n1\n93\n1\n72\n2\n10\n0\n20\n0\n40\n1\n50\n1e17\n51\n0\n73\n1\n0\nENDSEC\n0\nEOF\n' >"$work/turns.dxf"
guarded import "$work/turns.dxf" --pitch 100 --map '*=1' -o "$work/turns.kvt"
check "arc of 1e17 degrees ends" test "$rc" -eq 0
printf '0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nC\n10\n5\n20\n5\n40\nnan\n0\nENDSEC\n0\nEOF\n' >"$work/nan.dxf"
guarded import "$work/nan.dxf" --pitch 100 --map '*=1'
check "nan radius refused" test "$rc" -eq 2
check "nan radius names the line" test "$err" = "karvento-cli import: $work/nan.dxf: line 14: 'nan' is not a number"
mkfifo "$work/fifo"
cat >"$work/outside.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10">
  <image href="file://$work/fifo" width="5" height="5"/><rect width="10" height="10" fill="#00ff00"/>
</svg>
SVG
guarded import "$work/outside.svg" --pitch 1000 --map '*=1' -o "$work/outside.kvt"
check "fifo not opened" test "$rc" -eq 0
check "fifo reported" grep -qF "left out, as an import reads nothing outside its file: <image href=\"file://$work/fifo\">" <<<"$out"
"$python" - "$work/doubling.svg" <<'PY'
import sys
s = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10"><defs><rect id="l0" width="1" height="1"/>'
for k in range(1, 31):
    s += f'<g id="l{k}"><use xlink:href="#l{k-1}"/><use xlink:href="#l{k-1}" x="0.1"/></g>'
open(sys.argv[1], "w").write(s + '</defs><use xlink:href="#l30"/></svg>')
PY
guarded import "$work/doubling.svg" --pitch 100 --map '*=1'
check "use doubling refused" test "$rc" -eq 2
check "use doubling says why" grep -q 'draws more than 1000000 elements through <use>' <<<"$err"
for t in 'scale(0)' 'scale(1e300)'; do
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10"><rect width="10" height="10" transform="%s"/></svg>' "$t" >"$work/degenerate.svg"
    guarded import "$work/degenerate.svg" --pitch 100 --map '*=1'
    check "$t has no shapes" grep -q 'no closed or filled shapes' <<<"$err"
    check "$t exit" test "$rc" -eq 2
done

# 8. What was drawn: the terminations lie on top of the film printed over
#    them whatever the file's order, so R is the gap's 4 squares (with the
#    film on top it would be more); --file-order and --priority still put
#    the film on top.
printed=(--pitch 50 --map FILM=1 --map TERM_L=+ --map TERM_R=-)
run solve "$work/printed.dxf" "${printed[@]}"
check "printed resistor exit" test "$rc" -eq 0
check "printed resistor is 4 squares" near "$(head -1 <<<"$out")" 4 0.02
run solve "$work/printed.dxf" "${printed[@]}" --file-order
check "file order puts the film on top" awk -v r="$(head -1 <<<"$out")" 'BEGIN { exit !(r > 4.1) }'
run solve "$work/printed.dxf" "${printed[@]}" --priority FILM
check "priority puts the film on top" awk -v r="$(head -1 <<<"$out")" 'BEGIN { exit !(r > 4.1) }'

# 9. The drawing's own grid: cells from x = 10 mm in 50 um steps, the
#    offset kept in the file and written back by export and --cut-dxf.
run import "$work/printed.dxf" "${printed[@]}" -o "$work/printed.kvt"
check "origin line" grep -qx 'origin 10000,5000' "$work/printed.kvt"
check "printed grid" test "$(rows "$work/printed.kvt" | wc -l)" -eq 14 -a "$(rows "$work/printed.kvt" | head -1 | wc -c)" -eq 61
run export "$work/printed.kvt" -o "$work/printed-back.dxf"
check "export at the origin" "$python" -c "
import ezdxf, sys
xs = [x for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE') for x, y in e.get_points('xy')]
sys.exit(not (abs(min(xs) - 10000) < 1e-6 and abs(max(xs) - 13000) < 1e-6))" "$work/printed-back.dxf"
run import "$work/printed-back.dxf" -o "$work/printed-again.kvt"
check "origin round trip" cmp <(grep -v '^#' "$work/printed.kvt") <(grep -v '^#' "$work/printed-again.kvt")
run trim "$work/printed.kvt" --cut plunge:30,2:up:4 --cut-dxf "$work/printed-cut.dxf"
check "cut at the origin" "$python" -c "
import ezdxf, sys
xs = [x for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE') for x, y in e.get_points('xy')]
sys.exit(not (len(xs) == 2 and all(abs(x - (10000 + 30.5 * 50)) < 1e-6 for x in xs)))" "$work/printed-cut.dxf"

# An SVG rectangle from x = 7.5 to 8.6 mm is 11 cells of 100 um on the
# drawing's grid, also when another shape starts off that grid.
cat >"$work/offgrid.svg" <<'SVG'
<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm' viewBox='0 0 20 10'><rect x='0.05' y='5' width='1' height='1' fill='#0000ff'/><rect x='7.5' y='2' width='1.1' height='1' fill='#ff0000'/></svg>
SVG
run import "$work/offgrid.svg" --pitch 100 --map '#0000ff=+' --map '#ff0000=1'
check "svg rectangle on the drawing's grid" test "$(grep -E '^[-.+12]+$' <<<"$out" | grep 1 | sort -u | tr -cd 1 | wc -c)" -eq 11

# 10. Pastes given on the command line go into the file and scale R.
run import "$work/printed.dxf" "${printed[@]}" --sheet1 4k7 --sheet2 100 -o "$work/pastes.kvt"
check "pastes in the file" grep -qx 'sheet1 4k7' "$work/pastes.kvt"
check "sheet2 in the file" grep -qx 'sheet2 100' "$work/pastes.kvt"
run solve "$work/printed.dxf" "${printed[@]}" --sheet1 1k
check "pastes scale R" near "$(head -1 <<<"$out")" 4000 2
run import "$work/printed.dxf" "${printed[@]}" --sheet1 abc
check "bad paste exit" test "$rc" -eq 2

# 11. Nothing is written that cannot be read back, and nothing before
#     every output is known to be writable.
for pitch in 1e9 1e-9; do
    run import "$work/printed.dxf" "${printed[@]}" --pitch "$pitch" -o "$work/badpitch.kvt"
    check "import refuses pitch $pitch" test "$rc" -eq 2 -a ! -e "$work/badpitch.kvt"
done
sed 's/^karvento pitch .*/karvento pitch 1e308/' "$work/printed-back.dxf" >"$work/pitch308.dxf"
check "pitch comment replaced" grep -qx 'karvento pitch 1e308' "$work/pitch308.dxf"
run import "$work/pitch308.dxf" -o "$work/pitch308.kvt"
check "import refuses a carried pitch of 1e308" test "$rc" -eq 2 -a ! -e "$work/pitch308.kvt"
run export "$work/printed.kvt" -o "$work/big.dxf" --pitch 1e9
check "export refuses pitch 1e9" test "$rc" -eq 2 -a ! -e "$work/big.dxf"
run import "$work/printed.dxf" "${printed[@]}" -o "$work/ok.kvt" --json /nonexistent/a.json
check "import unwritable json exit" test "$rc" -eq 3
check "import unwritable json leaves no kvt" test ! -e "$work/ok.kvt"
(cd "$work" && "$cli" import "$work/printed.dxf" "${printed[@]}" -o - >"$work/dash.out" 2>/dev/null)
check "import -o - to standard output" grep -qx 'origin 10000,5000' "$work/dash.out"
check "import -o - writes no file named -" test ! -e "$work/-"

echo "drawings: $passes passed, $failures failed"
test "$failures" -eq 0
