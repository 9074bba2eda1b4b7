#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of karvento-cli: help per subcommand, --json against its
# schema, --check and the exit codes, the language of each stream, and the
# bash completion generated from the option definitions.
# usage: karvento_cli_test.sh KARVENTO-CLI KARVENTO-SOLVE EXAMPLES SCHEMA PYTHON3 TESTS-DIR
set -u
cli=$1
solve=$2
examples=$3
schema=$4
python=$5
here=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # check NAME CONDITION...
    local name=$1; shift
    if "$@"; then passes=$((passes + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

# run ARGS...: sets rc, out, err
run() {
    "$cli" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# json EXPRESSION FILE: prints a Python expression over the document `d`.
json() { "$python" -c "import json, sys; d = json.load(open(sys.argv[1])); print($1)" "$2"; }

valid() { "$python" "$here/validate_json.py" "$schema" "$@"; }

# German words and letters that must not appear where karvento-cli speaks English.
german='Anordnung|Widerstand|Elektrode|Berechnung|Ohm$|[äöüÄÖÜß]'

# 1. Help: the family lists its subcommands, each has its own help.
run --help
check "help exit" test "$rc" -eq 0
for sub in solve density trim refine matrix heat report; do
    check "help lists $sub" grep -qE "^  $sub +[a-zR]" <<<"$out"
done
check "help names the exit codes" grep -q '4 a check (--check) or a power limit failed' <<<"$out"
check "help hides --completion" test -z "$(grep -- '--completion' <<<"$out")"
# sub | an option of its own | an option it must not have
while read -r sub own foreign; do
    run "$sub" --help
    check "$sub help exit" test "$rc" -eq 0
    check "$sub help usage" grep -q "karvento-cli $sub \[OPTIONS\] FILE" <<<"$out"
    check "$sub help own option" grep -q -- "$own" <<<"$out"
    check "$sub help json" grep -q -- '--json -|OUT.json' <<<"$out"
    check "$sub help check" grep -q -- '--check EXPR' <<<"$out"
    check "$sub help checks footer" grep -q '^Checks: --check NAME OP VALUE' <<<"$out"
    check "$sub help not $foreign" test -z "$(grep -E -- "^ +$foreign " <<<"$out")"
done <<'EOF'
solve --potentials --csv
density --cell-size --cut
trim --kerf --potentials
refine --tolerance --cut
matrix --spice --cut
heat --substrate-thickness --cell-size
report --output --potentials
EOF
run --version
check "version" grep -qE '^karvento-cli [0-9]+\.[0-9]+' <<<"$out"

# 2. Argument errors: one line naming the subcommand, and where to find help.
run
check "no subcommand exit" test "$rc" -eq 2
check "no subcommand message" test "$(head -1 <<<"$err")" = "karvento-cli: a subcommand is required: solve, density, trim, trim-plan, refine, matrix, heat, report, import, export"
run frobnicate "$examples/strip.kvt"
check "unknown subcommand exit" test "$rc" -eq 2
check "unknown subcommand message" test "$(head -1 <<<"$err")" = "karvento-cli: unknown subcommand 'frobnicate' (one of solve, density, trim, trim-plan, refine, matrix, heat, report, import, export)"
run density "$examples/strip.kvt" --cut plunge:1,1:up:1
check "foreign option exit" test "$rc" -eq 2
check "foreign option names the subcommand" grep -q '^karvento-cli density: ' <<<"$err"
check "foreign option hint" test "$(tail -1 <<<"$err")" = "Run 'karvento-cli density --help' for the options."
run trim "$examples/trim.kvt"
check "trim without cut exit" test "$rc" -eq 2
check "trim without cut message" test "$(head -1 <<<"$err")" = "karvento-cli trim: --cut is required"
run solve
check "solve without file" test "$(head -1 <<<"$err")" = "karvento-cli solve: FILE is required"

# 3. Standard output: R first; the German report only under solve, between
# its marker lines; English everywhere else.
run solve "$examples/strip.kvt" --figures
check "solve exit" test "$rc" -eq 0
check "solve first line" grep -q '^1\.99999999' <<<"$(head -1 <<<"$out")"
check "solve report start" test "$(sed -n 2p <<<"$out")" = "--- report of the desktop program (German) ---"
check "solve report" test "$(sed -n 7p <<<"$out")" = "   R_ges =        2.000 Ohm"
check "solve report end" test "$(sed -n 8p <<<"$out")" = "--- end of report ---"
check "solve english after the report" test -z "$(sed -n '9,$p' <<<"$out" | grep -E "$german")"
check "solve figures" grep -qx 'Power share of material 1: 1' <<<"$out"
"$solve" "$examples/strip.kvt" --figures >"$work/legacy"
check "solve = karvento-solve with markers" test "$(sed -e 2d -e 8d <<<"$out")" = "$(cat "$work/legacy")"
for args in "density $examples/strip.kvt" "trim $examples/trim.kvt --cut plunge:10,4:up:3" "refine $examples/corner.kvt --tolerance 1e-3" "matrix $examples/divider.kvt"; do
    run $args
    check "${args%% *} exit" test "$rc" -eq 0
    check "${args%% *} first line is R" grep -qE '^[0-9]+\.[0-9]+$' <<<"$(head -1 <<<"$out")"
    check "${args%% *} english only" test -z "$(grep -E "$german" <<<"$out")"
done
# A refused calculation: one English line on standard error.
printf '1.-\n' >"$work/noplus.kvt"
for sub in solve density; do
    run "$sub" "$work/noplus.kvt" --json "$work/refused.json"
    check "$sub refused exit" test "$rc" -eq 1
    check "$sub refused english" test "$err" = "karvento-cli $sub: The arrangement has no positive electrode. No calculation is possible."
    check "$sub refused no stdout" test -z "$out"
    check "$sub refused no json" test ! -e "$work/refused.json"
done

# 4. --json for every subcommand, validated against the schema.
# The strip with pastes of 100 ohm per square and cells of 250 um: R = 200 ohm.
{ printf 'sheet1 100\npitch 250\n'; grep -E '^[-+.12]+$' "$examples/strip.kvt"; } >"$work/pasted.kvt"
# name | arguments
while IFS='|' read -r name args; do
    eval "set -- $args"
    "$cli" "$@" --json "$work/$name.json" >"$work/$name.out" 2>"$work/$name.err"
    check "json $name exit" test $? -eq 0
    check "json $name valid" valid "$work/$name.json"
    check "json $name r_ohm is the first line" "$python" -c '
import json, sys
d = json.load(open(sys.argv[1]))
first = float(open(sys.argv[2]).readline())
sys.exit(not (d["r_ohm"] == first or abs(d["r_ohm"] - first) <= 2e-16 * abs(first)))' "$work/$name.json" "$work/$name.out"
    check "json $name no German" test -z "$(grep -E "$german" "$work/$name.json")"
done <<EOF
solve|solve "$examples/strip.kvt"
solve-all|solve "$examples/trim.kvt" --figures --cell-size 100 --current 10 --tcr1 100 --tcr2 -50 --power-limit 1 --cut l:10,4:up:6:right:12 --target 3.4 --continuum --tolerance 1e-3
density|density "$examples/bent.kvt"
density-physical|density "$examples/strip.kvt" --cell-size 500 --power 500 --power-limit 0.07 --tcr1 300
density-pasted|density "$work/pasted.kvt" --current 10
trim|trim "$examples/plunge.kvt" --cut plunge:50,0:up:40 --sweep "$work/sweep.csv"
trim-target|trim "$examples/trim.kvt" --cut l:10,4:up:6:right:12 --target 3.4
trim-shape|trim "$examples/plunge.kvt" --cut plunge:50,0:up:4 --continuum --tolerance 1e-3 --sweep "$work/shape-sweep.csv"
refine|refine "$examples/corner.kvt" --levels "$work/levels.csv"
refine-strip|refine "$examples/strip.kvt" --tolerance 0.5
matrix|matrix "$examples/divider.kvt" --four-point +,-,A,- --csv "$work/pairs.csv"
matrix-continuum|matrix "$examples/vanderpauw.kvt" --continuum --tolerance 1e-3 --four-point A,B,D,C --levels "$work/matrix-levels.csv"
EOF
# The values as the text output and the CSV files have them, to the last bit.
check "solve nodes" test "$(json 'd["nodes"]' "$work/solve.json")" = 91
check "solve grid" test "$(json 'd["columns"], d["rows"], d["solver"]' "$work/solve.json")" = "12 6 exact"
check "solve-all has every part" test "$(json '"figures" in d and len(d["steps"]) > 0 and d["trim"]["reached"] and len(d["levels"]) > 0' "$work/solve-all.json")" = True
check "density physical" test "$(json 'round(d["figures"]["physical"]["pd_max_w_per_mm2"], 9), round(d["figures"]["physical"]["j_max_a_per_mm"], 9), d["figures"]["physical"]["within_limit"], round(d["figures"]["layout_tcr_ppm_per_k"], 6)' "$work/density-physical.json")" = "0.0625 0.25 True 300.0"
# The averaged peak of a uniform strip is its density, to rounding.
check "density averaged peak" test "$(json '(lambda a: (a["available"], a["size_um"], round(a["pd_w_per_mm2"], 9), round(a["j_a_per_mm"], 9), a["settled"]))(d["figures"]["physical"]["averaged_peak"])' "$work/density-physical.json")" = "(True, 25.0, 0.0625, 0.25, True)"
# The sweep of the drawn shape: each step's continuum columns as in the CSV
# (its error there to three digits), each above the grid's R.
check "trim shape steps are the CSV's" "$python" -c '
import csv, json, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
steps = d["steps"]
same = len(rows) == len(steps) == 4 and all(
    float(r["r_continuum"]) == s["r_continuum_ohm"] and abs(float(r["r_error"]) - s["r_error_ohm"]) <= 5e-3 * s["r_error_ohm"] and
    s["r_continuum_ohm"] > s["r_ohm"] for r, s in zip(rows, steps))
shape = d["drawn_shape_sweep"]
sys.exit(not (same and shape["kerf_cells"] == 1 and shape["corner_contact"] is None and len(d["levels"]) > 1))' "$work/trim-shape.json" "$work/shape-sweep.csv"
# 10 mA through a strip 4 cells of 250 um wide: 0.01 A/mm, and 100 ohm per
# square times its square, 0.01 W/mm2; the file's pitch is the cell size.
check "density pastes" test "$(json 'round(d["r_ohm"], 6), d["sheet1_ohm"], d["pitch_um"], d["figures"]["physical"]["cell_size_um"], round(d["figures"]["physical"]["j_max_a_per_mm"], 9), round(d["figures"]["physical"]["pd_max_w_per_mm2"], 9)' "$work/density-pasted.json")" = "200.0 100.0 250.0 250.0 0.01 0.01"
check "density hot spot in the bend" test "$(json 'd["figures"]["hot_spot_current"]["ratio_to_mean"] > 1' "$work/density.json")" = True
check "trim steps are the sweep's rows" "$python" -c '
import csv, json, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
steps = d["steps"]
same = len(rows) == len(steps) == 39 and all(
    int(r["step"]) == s["step"] and int(r["x"]) == s["x"] and int(r["y"]) == s["y"] and
    float(r["r"]) == s["r_ohm"] and float(r["dr"]) == s["dr_ohm"] and float(r["jmax"]) == s["j_max"]
    for r, s in zip(rows, steps))
sys.exit(not (same and d["sweep_end"] == "severed" and d["severed_by"] == {"x": 50, "y": 39}))' "$work/trim.json" "$work/sweep.csv"
# The trim quality: the uncut 99 x 40 strip at 25 um has a_eff = its area,
# 2.475 mm2; each step's columns are the JSON's, the depth of a plunge is
# its cells over the width, and the checks read the last step.
run trim "$examples/plunge.kvt" --cut plunge:50,0:up:30 --pitch 25 --sweep "$work/quality.csv" --json "$work/quality.json" \
    --check 'depth=0.75+-1e-9%' --check 'noise_db>3dB' --check 'tip_factor>1'
check "trim quality checks pass" test "$rc" -eq 0
check "trim quality columns" "$python" -c '
import csv, json, math, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
a0 = d["a_eff_uncut_mm2"]
same = len(rows) == len(d["steps"]) == 30 and all(
    abs(float(r["a_eff"]) - s["a_eff_mm2"]) <= 1e-9 * s["a_eff_mm2"] and abs(float(r["depth"]) - (k + 1) / 40) < 1e-12 and
    abs(s["noise_db"] - 10 * math.log10(a0 / s["a_eff_mm2"])) < 1e-9 and abs(s["dr_per_um_ohm"] - s["dr_ohm"] / 25) < 1e-15
    for k, (r, s) in enumerate(zip(rows, d["steps"])))
sys.exit(not (same and abs(a0 - 2.475) < 1e-12 and list(rows[0])[6:] == ["a_eff", "noise_db", "tip_factor", "depth", "trim_fraction", "dr_per_um", "r_step"]))' "$work/quality.json" "$work/quality.csv"
check "trim quality json" valid "$work/quality.json"
run trim "$examples/plunge.kvt" --cut plunge:50,0:up:30 --check 'depth<0.5'
check "trim depth check fails" test "$rc" -eq 4
# A trim plan on a small strip (22 x 8 squares, 2.75 ohm): parts from 20 %
# below the target need a rise of 25 %, and the best plan as a --cut takes
# this part at least to 2.75 * 1.25 = 3.4375 ohm within half the width.
"$python" -c 'open(__import__("sys").argv[1], "w").write("raster 16\n" + ("+" + "1" * 22 + "-\n") * 8)' "$work/small.kvt"
run trim-plan "$work/small.kvt" --target 4 --from 20 --kerf 25 --cut-file "$work/plan.txt" --cut-dxf "$work/plan.dxf" --json "$work/plan.json"
check "trim-plan runs" test "$rc" -eq 0 -a -s "$work/plan.dxf"
check "trim-plan json" valid "$work/plan.json"
check "trim-plan best is the cut file" test "$(json 'd["best_cut"]' "$work/plan.json")" = "$(cat "$work/plan.txt")"
run trim "$work/small.kvt" --cut "$(cat "$work/plan.txt")" --target 3.43 --check 'r_trimmed>=3.43' --check 'depth<=0.5'
check "trim-plan's cut reaches the rise" test "$rc" -eq 0
run trim-plan "$work/small.kvt" --target 4 --kerf 25 --cell-size 50
check "trim-plan kerf must be the cell" test "$rc" -eq 2
check "refine levels are the CSV's" "$python" -c '
import csv, json, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
same = len(rows) == len(d["levels"]) >= 3 and all(
    int(r["k"]) == l["k"] and int(r["nodes"]) == l["nodes"] and float(r["r"]) == l["r_ohm"] for r, l in zip(rows, d["levels"]))
# The L-bend of corner.kvt: 10.558729 ohm for the drawn shape.
sys.exit(not (same and abs(d["r_continuum_ohm"] - 10.558729) < 1e-3 and 0 < d["r_error_ohm"] < 1e-3
              and d["refinement_end"] == "converged"))' "$work/refine.json" "$work/levels.csv"
check "refine value as printed" test "$(json '"%.12g" % d["r_continuum_ohm"]' "$work/refine.json")" = "$(awk '/^R_continuum = / { print $3 }' "$work/refine.out")"
# A straight strip converges at once: no order is observed (null, never NaN).
check "strip order null" test "$(json 'd["order"], d["extrapolated"], len(d["levels"])' "$work/refine-strip.json")" = "None False 2"
check "strip order literal null" grep -q '"order": null' "$work/refine-strip.json"

# The terminal matrix: the CSV's pairs are the JSON's, the text's lines say the same.
check "matrix pairs are the CSV's" "$python" -c '
import csv, json, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
same = [(r["a"], r["b"], float(r["r"])) for r in rows] == [(p["a"], p["b"], p["r_ohm"]) for p in d["resistance"]]
n = len(d["terminals"])
sym = all(abs(d["conductance"][a][b] - d["conductance"][b][a]) <= 1e-12 * abs(d["conductance"][a][a]) for a in range(n) for b in range(n))
sys.exit(not (same and len(rows) == 6 and d["terminals"] == ["+", "-", "A", "B"] and sym))' "$work/matrix.json" "$work/pairs.csv"
# The tap across the strip: 8 of the 4-wide strip's squares to +, 2 kOhm per
# the file's 1k paste.
check "matrix divider" test "$(json '"%.9g" % [p["r_ohm"] for p in d["resistance"] if (p["a"], p["b"]) == ("+", "A")][0]' "$work/matrix.json")" = 2000
check "matrix four point" test "$(json '"%.12g" % d["four_point"][0]["r_ohm"], d["four_point"][0]["v_plus"]' "$work/matrix.json")" = "$(awk '/^R\(\+, -; A, -\)/ { print $6 }' "$work/matrix.out") A"
check "matrix continuum" "$python" -c '
import json, math, sys
d = json.load(open(sys.argv[1]))
f = d["four_point"][0]
# The square with contacts in its corners: R_s ln 2 / pi.
sys.exit(not (abs(f["r_ohm"] / (math.log(2) / math.pi) - 1) < 0.01 and 0 < f["r_error_ohm"] < 1e-3 * f["r_ohm"] * 10
              and len(d["conductance_error"]) == 4 and d["refinement_end"] == "converged"))' "$work/matrix-continuum.json"
check "matrix levels CSV" test "$(wc -l <"$work/matrix-levels.csv")" -eq "$(json 'len(d["levels"]) + 1' "$work/matrix-continuum.json")"
# What the matrix refuses and what it cannot read: one line, exit 1 or 2.
printf '+11A-
A....
' >"$work/split.kvt"
run matrix "$work/split.kvt"
check "matrix split exit" test "$rc" -eq 1
check "matrix split message" test "$err" = "karvento-cli matrix: terminal A consists of several separate regions"
run matrix "$examples/divider.kvt" --four-point +,-,C,-
check "matrix four-point unknown terminal exit" test "$rc" -eq 2
check "matrix four-point unknown terminal" test "$(head -1 <<<"$err")" = "karvento-cli matrix: --four-point +,-,C,-: 'C' is no terminal of the file (+ - A B)"
run matrix "$examples/divider.kvt" --four-point=-,+,A,A
check "matrix four-point same voltage terminals" test "$(head -1 <<<"$err")" = "karvento-cli matrix: --four-point -,+,A,A: the voltage must be taken between two different terminals"
run matrix "$examples/divider.kvt" --spice "$examples/divider.kvt"
check "matrix spice over the input" test "$rc" -eq 2

# The schema is strict: it rejects a missing key, an unknown one, text for a
# number and a command's part missing.
"$python" - "$work" <<'EOF'
import json, sys
work = sys.argv[1]
d = json.load(open(f"{work}/solve.json"))
bad = {
    "no-r": {k: v for k, v in d.items() if k != "r_ohm"},
    "unknown-key": dict(d, frobnicate=1),
    "string-number": dict(d, r_ohm="2.0"),
    "no-nodes": {k: v for k, v in d.items() if k != "nodes"},
    "density-without-figures": dict({k: v for k, v in d.items() if k != "nodes"}, command="density"),
    "refine-without-levels": dict({k: v for k, v in d.items() if k != "nodes"}, command="refine", r_continuum_ohm=1.0),
}
for name, doc in bad.items():
    json.dump(doc, open(f"{work}/bad-{name}.json", "w"))
EOF
check "schema rejects malformed documents" valid --invalid "$work"/bad-*.json

# --json -: standard output holds the JSON alone.
run refine "$examples/corner.kvt" --json - --tolerance 1e-3
check "json stdout exit" test "$rc" -eq 0
printf '%s\n' "$out" >"$work/stdout.json"
check "json stdout alone" valid "$work/stdout.json"
run solve "$examples/strip.kvt" --json - --check 'r=2+-1%'
check "json stdout solve no report" test -z "$(grep -E "$german|^---" <<<"$out")"

# Grids beyond the exact calculation: R from the analysis solver.
{ echo "rsheet2 5.0"; for _ in 1 2 3 4; do printf '+%s-\n' "$(printf '2%.0s' $(seq 118))"; done; } >"$work/wide.kvt"
for sub in solve "trim --cut plunge:60,0:up:2" refine; do
    run $sub "$work/wide.kvt" --large --json "$work/wide.json" --check 'r=147.5+-1e-6%'
    check "large $sub exit" test "$rc" -eq 0
    check "large $sub valid" valid "$work/wide.json"
    check "large $sub solver" test "$(json 'd["solver"], d["columns"]' "$work/wide.json")" = "analysis 120"
    check "large $sub note" test "$err" = "karvento-cli ${sub%% *}: the grid of 120 x 4 cells is larger than the 101 x 62 cells the exact calculation holds: it does not run, R is from the analysis solver"
done
run solve "$work/wide.kvt"
check "large hint names the subcommand" test "$(tail -1 <<<"$err")" = "karvento-cli solve: with --large the grid of 120 x 4 cells is read for the analysis solver (--cut, --continuum)"
run density "$work/wide.kvt"
check "density has no large hint" test "$(wc -l <<<"$err")" -eq 1

# 5. --check: all pass -> 0, any fails -> 4 with one line per failed check
# (and every output written), a malformed or unusable check -> 2 before any work.
# expected exit | failed lines | subcommand and file | checks...
strip=$examples/strip.kvt
physical="--cell-size 500 --current 500"
# Two strips joined only at a corner point: no averaged peak.
printf '+222222.......\n.......222222-\n' >"$work/corner-point.kvt"
while IFS='|' read -r expected failed args checks; do
    eval "set -- $args $checks"
    rm -f "$work/c.json"
    "$cli" "$@" --json "$work/c.json" >"$work/out" 2>"$work/err"
    rc=$?
    check "check [$checks] exit" test "$rc" -eq "$expected"
    check "check [$checks] failed lines" test "$(grep -c 'failed: ' "$work/err")" -eq "$failed"
    if [ "$expected" -eq 2 ]; then
        check "check [$checks] one line and a hint" test "$(wc -l <"$work/err")" -eq 2
        check "check [$checks] nothing done" test ! -s "$work/out" -a ! -e "$work/c.json"
    else
        check "check [$checks] stderr only failures" test "$(wc -l <"$work/err")" -eq "$failed"
        check "check [$checks] json written" test "$(json 'sum(not c["pass"] for c in d["checks"])' "$work/c.json")" -eq "$failed"
        check "check [$checks] passes on stdout" test "$(grep -c ': pass (' "$work/out")" -eq "$(json 'sum(c["pass"] for c in d["checks"])' "$work/c.json")"
    fi
done <<EOF
0|0|solve $strip|--check 'r=2+-1%'
0|0|solve $strip|--check 'r=2+-1%' --check 'r>=1.99' --check 'r<2.01ohm'
4|1|solve $strip|--check 'r=1k+-1%'
4|2|solve $strip|--check 'r=1k+-1%' --check 'r>=1.99' --check 'r>2.5'
0|0|density $strip $physical --tcr1 100|--check 'pd_max<=0.07W/mm2' --check 'j_max<=0.2501A/mm' --check 'tcr<=100ppm'
4|1|density $strip $physical --tcr1 100|--check 'pd_max<=0.05W/mm2' --check 'tcr<=100ppm'
4|2|density $strip $physical --tcr1 150|--check 'pd_max<=50mW/mm2' --check 'tcr<=100ppm'
0|0|density $strip $physical|--check 'pd_avg=0.0625W/mm2+-1e-6%' --check 'j_avg=0.25A/mm+-1e-6%'
4|1|density $strip $physical|--check 'pd_avg<=60mW/mm2' --check 'pd_max<=0.07'
4|2|density $work/corner-point.kvt --cell-size 100 --current 10|--check 'pd_avg<=1kW/mm2' --check 'j_avg>=0' --check 'pd_max<=1kW/mm2'
0|0|refine $examples/corner.kvt|--check 'r_continuum=10.5587+-0.01%' --check 'r_error<1m'
4|1|refine $examples/corner.kvt|--check 'r_continuum<=10.5'
0|0|trim $examples/trim.kvt --cut l:10,4:up:6:right:12 --target 3.4|--check 'r_trimmed>=3.4' --check 'r_trimmed<3.5'
2|0|solve $strip|--check 'r=1k'
2|0|solve $strip|--check 'x>=1'
2|0|solve $strip|--check 'r>=1W'
2|0|solve $strip|--check 'pd_max<=0.5'
2|0|density $strip|--check 'pd_max<=0.5'
2|0|density $strip|--check 'pd_avg<=0.5'
2|0|solve $strip|--check 'j_avg<=1'
2|0|solve $strip|--check 'tcr<=100ppm'
2|0|solve $strip|--check 'r_continuum>=1'
2|0|refine $examples/corner.kvt|--check 'r_trimmed>=1'
EOF
run solve "$strip" --check 'r=1k±1%'
check "check failure line" test "$err" = "karvento-cli solve: check r=1k±1% failed: r = 2 ohm, allowed 990 to 1010 ohm"
run solve "$strip" --check 'x>=1'
check "malformed check message" test "$(head -1 <<<"$err")" = "karvento-cli solve: check \"x>=1\": unknown quantity \"x\" (one of r, r_continuum, r_error, r_trimmed, j_max, pd_max, j_avg, pd_avg, tcr, r_hot, t_max, u, noise_db, tip_factor, depth)"
run density "$strip" --check 'pd_max<=0.5'
check "unusable check message" test "$(head -1 <<<"$err")" = "karvento-cli density: check \"pd_max<=0.5\": pd_max needs --cell-size and an operating point (--current, --voltage or --power)"
run density "$work/corner-point.kvt" --cell-size 100 --current 10 --check 'pd_avg<=1kW/mm2'
check "unknown averaged peak line" test "$err" = "karvento-cli density: check pd_avg<=1kW/mm2 failed: pd_avg is not known (no averaged peak: the current passes between cells (6, 1) and (7, 0), which touch only at a corner: in the drawn shape a corner point conducts nothing, so the shape has no value here (join the cells by a side, or part them))"
# FILE may follow a --check.
run solve --check 'r>=1' "$strip"
check "check before FILE" test "$rc" -eq 0

# A failed power limit exits with 4, its outputs written all the same.
run density "$strip" $physical --power-limit 0.06 --csv "$work/limit.csv" --json "$work/limit.json"
check "limit fail exit" test "$rc" -eq 4
check "limit fail line" test "$err" = "karvento-cli density: the averaged peak power density 0.0625 W/mm^2 (over a 25 um square) exceeds the limit 0.06 W/mm^2"
check "limit fail report" grep -qx 'Power density limit 0.06 W/mm^2: FAIL' <<<"$out"
check "limit fail outputs" test -s "$work/limit.csv" -a "$(json 'd["figures"]["physical"]["within_limit"]' "$work/limit.json")" = False

# 6. Outputs: --json is checked with the others before any work, and a
# failed write is exit 3.
cp "$strip" "$work/in.kvt"
before=$(cksum <"$work/in.kvt")
run solve "$work/in.kvt" --json "$work/in.kvt"
check "json over input exit" test "$rc" -eq 2
check "json over input message" test "$(head -1 <<<"$err")" = "karvento-cli solve: --json $work/in.kvt would overwrite the input file"
check "json over input untouched" test "$(cksum <"$work/in.kvt")" = "$before"
run solve "$work/in.kvt" --json "$work/same" --potentials "$work/same"
check "json twice exit" test "$rc" -eq 2
check "json twice nothing" test ! -e "$work/same"
run solve "$work/in.kvt" --json /dev/full
check "json full disk exit" test "$rc" -eq 3
check "json full disk message" test "$err" = "karvento-cli solve: cannot write /dev/full: No space left on device"
"$cli" refine "$work/in.kvt" --json - >/dev/full 2>"$work/err"
check "json stdout full exit" test $? -eq 3
run density "$work/in.kvt" --json ""
check "json empty exit" test "$rc" -eq 2

# 7. Pictures from the subcommands: solve has every view, density its own.
# (A build without Qt has no pictures.)
drawing=$(grep -cE '^ +--png ' <<<"$("$cli" density --help)")
if [ "$drawing" -eq 1 ]; then
    run density "$strip" --png "$work/d.png" --scale log
    check "density png" test "$rc" -eq 0 -a "$(head -c 4 "$work/d.png" | od -An -c | tr -d ' ')" = '211PNG'
    run solve "$strip" --png "$work/e.png" --view equipotentials --lines 5
    check "solve png" test "$rc" -eq 0 -a -s "$work/e.png"
    run solve "$strip" --svg "$work/e.svg" --pdf "$work/e.pdf" --view network
    check "solve svg and pdf" test "$rc" -eq 0 -a "$(head -c 5 "$work/e.pdf")" = "%PDF-" && grep -q '<svg' "$work/e.svg"
    run density "$strip" --svg "$work/d.svg"
    check "density svg" test "$rc" -eq 0 && grep -q '<svg' "$work/d.svg"
    # The power view's colour bar: per cell at 1 A, or W/mm^2 at an operating point.
    run density "$strip" --svg "$work/p.svg" --quantity power
    check "power view svg" test "$rc" -eq 0 && grep -q 'W per cell at 1 A' "$work/p.svg"
    run density "$strip" --svg "$work/q.svg" --quantity power --cell-size 25 --current 10
    check "power view svg in W/mm2" test "$rc" -eq 0 && grep -q 'W/mm²' "$work/q.svg"
    check "current view svg" grep -q 'A per cell width' "$work/d.svg"
    run density "$strip" --png "$work/bad.png" --quantity heat
    check "bad quantity exit" test "$rc" -eq 2 -a ! -e "$work/bad.png"
    check "bad quantity message" grep -qF -- '--quantity: heat not in {j,power}' <<<"$err"

    # The report: one page (its content: tests/io), --json naming it.
    run report "$strip" -o "$work/report.pdf" --cell-size 25 --current 10 --json "$work/report.json"
    check "report exit" test "$rc" -eq 0
    check "report first line is R" grep -qE '^1\.99999999' <<<"$(head -1 <<<"$out")"
    check "report english" test -z "$(grep -E "$german" <<<"$out")"
    check "report json valid" valid "$work/report.json"
    check "report json names the pdf" test "$(json 'd["command"], d["report"]' "$work/report.json")" = "report $work/report.pdf"
    check "report one page" grep -qE '^Pages: +1$' <<<"$(pdfinfo "$work/report.pdf")"
    check "report text" grep -q 'Karvento – Bericht' <<<"$(pdftotext "$work/report.pdf" -)"
    # --cut with --continuum: the drawn shape's sweep beside the grid's; --cut alone: the grid's only.
    run report "$examples/plunge.kvt" -o "$work/shape.pdf" --cut plunge:50,0:up:4 --continuum --tolerance 1e-3 --kerf 12.5 --cell-size 25
    check "report shape exit" test "$rc" -eq 0
    # (the table across the page: -layout keeps its heading in one line)
    shape_text=$(pdftotext -layout "$work/shape.pdf" - | tr -d ' \n')
    check "report shape column" grep -qF 'RdesGittersΔRRdergezeichnetenForm' <<<"$shape_text"
    check "report shape legend" grep -qF 'RdergezeichnetenForm±Fehler' <<<"$shape_text"
    check "report shape kerf" grep -qF 'Schnittbreite12,5µm' <<<"$shape_text"
    run report "$examples/plunge.kvt" -o "$work/grid.pdf" --cut plunge:50,0:up:4
    check "report grid only exit" test "$rc" -eq 0
    check "report grid only" test -z "$(pdftotext "$work/grid.pdf" - | tr -d ' \n' | grep -F -e 'dergezeichnetenForm' -e 'Schnittbreite')"
    run report "$strip"
    check "report without output exit" test "$rc" -eq 2
    check "report without output message" test "$(head -1 <<<"$err")" = "karvento-cli report: --output is required"
    run report "$work/noplus.kvt" -o "$work/refused.pdf"
    check "report refused exit" test "$rc" -eq 1
    check "report refused nothing written" test ! -e "$work/refused.pdf"
    run report "$strip" -o /dev/full
    check "report full disk exit" test "$rc" -eq 3
    # The report is a PDF: another ending is refused before anything is written.
    run report "$strip" -o "$work/report.png"
    check "report as png refused" test "$rc" -eq 2 -a ! -e "$work/report.png"
    check "report as png message" grep -q 'the report is a PDF' <<<"$err"
    run report "$strip" -o "$work/r.pdf" --scale log
    check "report scale needs density exit" test "$rc" -eq 2
    # The title block from the options, else from the file's lines; the
    # density view's bar at the operating point; poppler reads every page
    # without a message, and no word is smaller than 7 pt.
    printf 'project Sensorplatine X\nauthor E. Muster\n' | cat - "$examples/meander.kvt" > "$work/titled.kvt"
    run report "$work/titled.kvt" -o "$work/titled.pdf" --part R12 --revision C --author "A. Andere" --view density \
        --quantity power --cell-size 25 --current 10 --power-limit 0.06
    check "report title exit" test "$rc" -eq 0 -o "$rc" -eq 4
    titled=$(pdftotext "$work/titled.pdf" - | tr -d ' \n')
    for field in SensorplatineX R12 A.Andere W/mm²bei10mA Elektrode+ Widerstand1; do
        check "report title block $field" grep -qF "$field" <<<"$titled"
    done
    check "report author option over the file's" test -z "$(grep -F 'E.Muster' <<<"$titled")"
    # A target the uncut film already exceeds: the drawn shape has one value
    # and no band of its error (an area of one point is a broken PDF path).
    run report "$examples/thick-film.kvt" -o "$work/reached.pdf" --cut plunge:25,4:up:6 --target 280 \
        --continuum --tolerance 1e-3
    check "report reached at once exit" test "$rc" -eq 0
    for pdf in titled shape grid report reached; do
        check "report $pdf poppler silent" test -z "$(pdftoppm -r 20 -png "$work/$pdf.pdf" "$work/poppler" 2>&1; pdftotext "$work/$pdf.pdf" /dev/null 2>&1)"
        smallest=$(pdftotext -bbox "$work/$pdf.pdf" - | sed -n 's/.*yMin="\([0-9.]*\)".*yMax="\([0-9.]*\)".*/\1 \2/p' |
            awk 'NR == 1 || $2 - $1 < m { m = $2 - $1 } END { print m }')
        check "report $pdf smallest text $smallest pt" awk -v m="$smallest" 'BEGIN { exit !(m >= 7) }'
    done
    # No trim, continuum or limit asked for: their sections are absent.
    report_text=$(pdftotext "$work/report.pdf" - | tr -d ' \n')
    for absent in Abgleich Genauigkeit eingehalten ÜBERSCHRITTEN; do
        check "report without $absent" test -z "$(grep -F "$absent" <<<"$report_text")"
    done
fi

# 8. Self-heating. The strip of strip.kvt (2 ohm, 12 x 6 cells of 100 um
# with its margins) on the drawing area as the substrate (h = 10), so
# conductive that it is at one temperature: at a constant current I, R_hot = R_0/(1 - TCR*I^2*R_0/(h*A)),
# A the drawing area; runaway from TCR*I^2*R_0 = h*A on (I = 34.64 mA here).
heater=$examples/heater.kvt
uniform="--substrate drawing --h 10 --substrate-k 1e9 --tcr1 3000 --t-limit 1000"
run heat "$strip" --current 25 $uniform --json "$work/heat.json" --check 'r_hot<5' --check 't_max<400C' --check 'u<1e-6'
check "heat exit" test "$rc" -eq 0
check "heat first line is R" grep -qE '^1\.99999999' <<<"$(head -1 <<<"$out")"
check "heat english only" test -z "$(grep -E "$german" <<<"$out")"
check "heat valid" valid "$work/heat.json"
check "heat closed form" "$python" -c '
import json, sys
d = json.load(open(sys.argv[1]))
area = 12 * 6 * 1e-8
c = 3000e-6 * 0.025 ** 2 * d["r_cold_ohm"] / (10 * area)
expected = d["r_cold_ohm"] / (1 - c)
keys = ["r_cold_ohm", "r_hot_ohm", "t_max_c", "t_max_cell", "t_mean_c", "uniformity", "iterations", "power_w"]
sys.exit(not (abs(d["r_hot_ohm"] / expected - 1) < 1e-6 and all(k in d for k in keys) and not d["runaway"]
              and abs(d["power_w"] - 0.025 ** 2 * d["r_hot_ohm"]) < 1e-12))' "$work/heat.json"
check "heat checks pass" test "$(grep -c ': pass (' <<<"$out")" -eq 3
run heat "$strip" --current 45 $uniform --json "$work/runaway.json" --temperature "$work/runaway.csv"
check "runaway exit" test "$rc" -eq 1
check "runaway line" grep -qE '^thermal runaway: no stable steady state at 45 mA; largest stable drive 34\.6[0-9]* mA$' <<<"$out"
check "runaway on stderr" grep -q '^karvento-cli heat: thermal runaway' <<<"$err"
check "runaway no R hot" test -z "$(grep '^R hot' <<<"$out")"
check "runaway valid" valid "$work/runaway.json"
check "runaway json" test "$(json 'd["runaway"], "r_hot_ohm" in d, d["largest_stable"]["quantity"], 34.6 < d["largest_stable"]["value"] <= 34.642' "$work/runaway.json")" = "True False current_ma True"
check "runaway no temperatures" test ! -e "$work/runaway.csv"
# A heater: the file's pitch, temperatures of every cell, a power sweep.
run heat "$heater" --power 300 --tcr1 3500 --zone 3,2:28,18 --temperature "$work/t.csv" --sweep 0:600:7 "$work/p.csv" --json "$work/heater.json"
check "heater exit" test "$rc" -eq 0
check "heater valid" valid "$work/heater.json"
check "heater pitch" test "$(json 'd["heat_inputs"]["cell_size_um"], d["zone"]["x1"]' "$work/heater.json")" = "250.0 28"
check "temperature csv" test "$(head -1 "$work/t.csv")" = "x,y,material,t_c,q_w_per_mm2" -a "$(wc -l <"$work/t.csv")" -eq $((32 * 21 + 1))
check "temperature csv hottest" "$python" -c '
import csv, json, sys
d = json.load(open(sys.argv[1]))
rows = list(csv.DictReader(open(sys.argv[2])))
hot = max(rows, key=lambda r: float(r["t_c"]))
heat = sum(float(r["q_w_per_mm2"]) for r in rows) * 0.25 ** 2
sys.exit(not (float(hot["t_c"]) == d["t_max_c"] and abs(heat - d["power_w"]) < 1e-9 * d["power_w"]
              and {"x": int(hot["x"]), "y": int(hot["y"])} == d["t_max_cell"]))' "$work/heater.json" "$work/t.csv"
check "sweep csv" test "$(head -1 "$work/p.csv")" = "p_mw,i_ma,v_v,r_ohm,t_max_c,u" -a "$(wc -l <"$work/p.csv")" -eq 8
check "sweep rises" "$python" -c '
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
r = [float(x["r_ohm"]) for x in rows]; t = [float(x["t_max_c"]) for x in rows]
sys.exit(not (all(a < b for a, b in zip(r, r[1:])) and all(a < b for a, b in zip(t, t[1:])) and float(rows[0]["p_mw"]) == 0))' "$work/p.csv"
run heat "$heater" --tcr1 100
check "heat without drive" test "$rc" -eq 2 -a "$(head -1 <<<"$err")" = "karvento-cli heat: heat needs a drive: --current, --voltage or --power"
run heat "$heater" --power 100 --h 0
check "heat bad h" test "$rc" -eq 2 -a "$(head -1 <<<"$err")" = "karvento-cli heat: The heat transfer coefficient must be a finite number greater than 0 (W/m^2K)."
run heat "$heater" --power 100 --zone 1,2
check "heat bad zone" test "$rc" -eq 2
run heat "$heater" --power 100 --sweep 5:1:3 "$work/x.csv"
check "heat bad sweep" test "$rc" -eq 2 -a ! -e "$work/x.csv"
run heat "$work/noplus.kvt" --power 100
check "heat refused" test "$rc" -eq 1
# The substrate of its own size: the limit, a film that would be destroyed,
# the file's substrate lines and the options over them.
run heat "$heater" --power 300 --tcr1 100 --t-limit 30 --json "$work/limit.json"
check "heat above limit" test "$rc" -eq 4 -a "$(json 'd["above_limit"], d["destroyed"], d["substrate"]["width_mm"]' "$work/limit.json")" = "True False 25.4"
check "heat above limit line" grep -q '^karvento-cli heat: T max .* C exceeds the limit of 30 C$' <<<"$err"
run heat "$strip" --power 2000 --substrate drawing
check "heat destroyed" test "$rc" -eq 4 -a -z "$(grep '^R hot' <<<"$out")"
check "heat destroyed line" grep -q '^not physical: the film would be destroyed' <<<"$out"
{ printf 'substrate 3x2\nsubstrate-offset 0,0.5\nmounting board\n'; grep -v '^#' "$strip"; } >"$work/mounted.kvt"
run heat "$work/mounted.kvt" --power 100 --json "$work/mounted.json"
check "heat file substrate" test "$rc" -eq 0 -a "$(json 'd["heat_inputs"]["mounting"], d["substrate"]["width_mm"], d["substrate"]["offset_y_mm"]' "$work/mounted.json")" = "board 3.0 0.5"
run heat "$work/mounted.kvt" --power 100 --mounting air --substrate 10x10 --json "$work/over.json"
check "heat options over the file" test "$(json 'd["heat_inputs"]["mounting"], d["substrate"]["width_mm"], d["substrate"]["offset_y_mm"]' "$work/over.json")" = "air 10.0 0.5"
run heat "$strip" --power 100 --h 1e-12
check "heat outside the model" test "$rc" -eq 2
check "heat outside the model names the range" grep -q "Outside the model's range: .* at most 1e13 times" <<<"$err"
run heat "$strip" --power 100 --substrate 0.5x0.5
check "heat substrate too small" test "$rc" -eq 2
if [ "$drawing" -eq 1 ]; then
    run heat "$heater" --power 300 --png "$work/t.png" --view temperature --svg "$work/t.svg"
    check "heat png" test "$rc" -eq 0 -a "$(head -c 4 "$work/t.png" | od -An -c | tr -d ' ')" = '211PNG'
    check "heat svg has the bar in C" grep -q '°C' "$work/t.svg"
    run heat "$strip" --current 45 $uniform --png "$work/runaway.png"
    check "no picture at runaway" test "$rc" -eq 1 -a ! -e "$work/runaway.png"
fi

# 9. Bash completion, generated from the option definitions: it loads in a
# bare bash and completes subcommands, options, their values and files.
"$cli" --completion bash >"$work/completion.bash"
check "completion exit" test $? -eq 0
run --completion zsh
check "completion other shell" test "$rc" -eq 2
mkdir -p "$work/files/sub"
touch "$work/files/a.kvt" "$work/files/b.csv"
# complete PROGRAM WORDS...: the completions of the last word, sorted, on one line.
complete_words() {
    (cd "$work/files" && bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        "$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' _ "$work/completion.bash" "$@")
}
check "complete subcommand" test "$(complete_words karvento-cli so)" = "solve "
check "complete subcommands" test "$(complete_words karvento-cli '')" = "density export heat import matrix refine report solve trim trim-plan "
check "complete top options" test "$(complete_words karvento-cli --)" = "--help --version "
[ "$drawing" -eq 1 ] && check "complete option" test "$(complete_words karvento-cli solve a.kvt --vi)" = "--view "
[ "$drawing" -eq 1 ] && check "complete values" test "$(complete_words karvento-cli solve a.kvt --view e)" = "equipotentials "
[ "$drawing" -eq 1 ] && check "complete density option" test "$(complete_words karvento-cli density --sc)" = "--scale "
check "complete only own options" test "$(complete_words karvento-cli refine --c)" = "--check "
check "complete arrangement files" test "$(complete_words karvento-cli solve '')" = "a.kvt sub "
check "complete output files" test "$(complete_words karvento-cli trim a.kvt --sweep '')" = "a.kvt b.csv sub "
check "complete no value for numbers" test "$(complete_words karvento-cli density a.kvt --cell-size '')" = " "
check "complete karvento-solve" test "$(complete_words karvento-solve a.kvt --cont)" = "--continuum "
check "complete karvento-solve has no json" test "$(complete_words karvento-solve a.kvt --js)" = " "

# Numeric options with SI prefixes and units read as the plain numbers in
# the option's unit; a prefix without the unit where that is ambiguous, and
# a wrong unit, are refused with the units named.
while IFS="|" read -r name plain written; do
    run $plain
    plain_out=$out plain_rc=$rc
    run $written
    check "units $name exit" test "$rc" -eq 0 -a "$plain_rc" -eq 0
    check "units $name same result" test "$out" = "$plain_out"
done <<EOF2
power|density $examples/strip.kvt --cell-size 500 --power 500 --tcr1 300|density $examples/strip.kvt --cell-size 0.5mm --power 0.5W --tcr1 300ppm/K
current|density $examples/strip.kvt --cell-size 25 --current 10|density $examples/strip.kvt --cell-size 25um --current 10mA
target|trim $examples/trim.kvt --cut l:10,4:up:6:right:12 --target 3.4|trim $examples/trim.kvt --cut l:10,4:up:6:right:12 --target 3400m
EOF2
run density "$examples/strip.kvt" --cell-size 500 --power 250m
check "units prefix without unit exit" test "$rc" -eq 2
check "units prefix without unit message" grep -q -- '--power: "250m": write the unit after the prefix (an SI prefix and/or W)' <<<"$err"
run trim "$examples/trim.kvt" --cut l:10,4:up:6:right:12 --target 10x
check "units unknown unit exit" test "$rc" -eq 2
check "units unknown unit message" grep -q -- 'unknown unit "x" (an SI prefix and/or' <<<"$err"

# Every output is known to be writable before any work: nothing is
# written when one of them cannot be.
run matrix "$examples/divider.kvt" --csv "$work/ok.csv" --spice /nonexistent/x.cir
check "matrix unwritable spice exit" test "$rc" -eq 3
check "matrix unwritable spice message" test "$err" = "karvento-cli matrix: cannot write /nonexistent/x.cir: No such file or directory"
check "matrix unwritable spice leaves no csv" test ! -e "$work/ok.csv"
check "matrix unwritable spice prints nothing" test -z "$out"

echo "karvento-cli: $passes passed, $failures failed"
test "$failures" -eq 0
