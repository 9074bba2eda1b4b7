#!/usr/bin/env bash
# End-to-end test of the desktop program as a user drives it: starts the
# real karvento under Xvfb (1920 x 1080, no window manager, so the window
# has no frame and client coordinates equal screen coordinates), sends real
# mouse and keyboard events with xdotool and checks screenshot pixels.
#
# usage: e2e_test.sh KARVENTO [SHOT_DIR]
#   SHOT_DIR: also save the screenshots of the README there (window-*.png).
set -euo pipefail

KARVENTO=$1
SHOT_DIR=${2:-}
for tool in Xvfb xdotool import od; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (packages xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
TIMEOUT_S=20   # per wait; a wait normally ends within a fraction of a second

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/app.log" ] && { echo "--- program output:" >&2; cat "$work/app.log" >&2; }
    exit 1
}

# ---------------------------------------------------------------- X server and program

start_x() {   # width height
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
    SCREEN_W=$1
    SCREEN_H=$2
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local t=0
    until [ -s "$work/display" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.02
        t=$((t + 1)); [ $t -lt $((TIMEOUT_S * 50)) ] || fail "Xvfb did not report its display"
    done
    export DISPLAY=":$(head -n1 "$work/display")"
}

start_program() {
    mkdir -p -m 700 "$work/runtime"
    : >"$work/app.log"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$KARVENTO" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Polls until the command succeeds or the time is up.
wait_for() {   # description command...
    local what=$1; shift
    local deadline=$((SECONDS + TIMEOUT_S))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

window_visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() { ! window_visible "$1"; }

# Gives the keyboard to the window whose title matches and presses a key.
key_to_window() {   # title key
    local id
    id=$(xdotool search --onlyvisible --name "$1" | head -n1)
    xdotool windowfocus --sync "$id" key "$2"
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# ---------------------------------------------------------------- screenshots

shot() { import -window root -depth 8 "rgb:$work/shot.rgb"; }

pixel() {   # x y -> rrggbb of the last shot
    od -An -v -tx1 -j $((($2 * SCREEN_W + $1) * 3)) -N3 "$work/shot.rgb" | tr -d ' \n'
}

# Succeeds when every "x y rrggbb" triple matches a fresh shot.
pixels_are() {
    shot
    while [ $# -gt 0 ]; do
        [ "$(pixel "$1" "$2")" = "$3" ] || return 1
        shift 3
    done
}

# x positions of the pixels of colour $4 on row $1 between $2 and $3.
row_hits() {   # y x0 x1 rrggbb
    local y=$1 x0=$2 x1=$3 colour=$4 x=$2
    od -An -v -tx1 -w3 -j $((($y * SCREEN_W + $x0) * 3)) -N $((($x1 - $x0 + 1) * 3)) "$work/shot.rgb" |
        while read -r r g b; do
            [ "$r$g$b" = "$colour" ] && echo "$x"
            x=$((x + 1))
        done
}

save_shot() {   # name
    [ -n "$SHOT_DIR" ] || return 0
    mkdir -p "$SHOT_DIR"
    import -window root "$SHOT_DIR/$1.png"
}

# ---------------------------------------------------------------- mouse

click() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

drag() {   # x1 y1 x2 y2 [button]
    local b=${5:-1}
    xdotool mousemove "$1" "$2" mousedown "$b" mousemove "$3" "$4" mouseup "$b"
}

# ================================================================ geometry
# The window is W x H with W, H the screen size (no frame). The drawing area
# ends at W - 275 and H - 38; the grid starts 10 pixels in and holds as many
# whole cells as leave at least 10 pixels to the right and below. The
# control column starts at W - 255.

layout() {   # raster
    RASTER=$1
    AREA_RIGHT=$((SCREEN_W - 275))
    AREA_BOTTOM=$((SCREEN_H - 38))
    GRID_LEFT=10
    GRID_TOP=10
    NX=$(((AREA_RIGHT - 10 - GRID_LEFT) / RASTER))
    NY=$(((AREA_BOTTOM - 10 - GRID_TOP) / RASTER))
    GRID_BOTTOM=$((GRID_TOP + NY * RASTER))
    COLUMN_LEFT=$((SCREEN_W - 255))
}

cell_x() { echo $((GRID_LEFT + $1 * RASTER + RASTER / 2)); }
cell_y() { echo $((GRID_BOTTOM - $1 * RASTER - RASTER / 2)); }
# A pixel of cell (column, row) near its lower-left corner, clear of signs.
cell_px() { echo "$((GRID_LEFT + $1 * RASTER + 3)) $((GRID_BOTTOM - $2 * RASTER - 3))"; }

# Centre of a control of the column: top and height from the form table.
button() {   # top height
    echo "$((COLUMN_LEFT + 110)) $(($1 + $2 / 2))"
}
B_PLUS="62 38"; B_MINUS="105 38"; B_WID1="148 38"; B_WID2="215 38"; B_ISO="283 38"
B_RECHNEN="328 25"; B_RANZ="360 38"; B_AEQUI="405 25"; B_ENDE="665 25"

# Radio item k of a two-column group 220 pixels wide: the items start 8
# pixels in, 102 pixels apart, 15 pixels below the group's top; the
# indicator is at the item's left.
radio() {   # group_top item
    echo "$((COLUMN_LEFT + 8 + $2 * 102 + 7)) $(($1 + 15 + 9))"
}
RG_ANZ_WAHL=460; RG_HIGR=620
CB_RASTER_X=$((1920 - 75 + 12)); CB_RASTER_Y=$((35 + 11))

paint() {   # button column1 row1 column2 row2 [mouse button]
    click $(button $1)
    drag "$(cell_x "$2")" "$(cell_y "$3")" "$(cell_x "$4")" "$(cell_y "$5")" "${6:-1}"
}

# Colours of the light scheme.
WHITE=ffffff; BLACK=000000; PLUS=ff5400; MINUS=00abff; WID1=ccff66; WID2=ff78de

# ================================================================ refused screens

refused_screen() {   # width height
    start_x "$1" "$2"
    start_program
    wait_for "the error box on a ${1}x${2} screen" window_visible '^Fehler$'
    key_to_window '^Fehler$' Return
    wait_for "the program to end after the error box" program_ended
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -ne 0 ] || fail "a refused screen should end the program with a failure status"
}

refused_screen 1920 767
refused_screen 1921 1080
echo "ok: screens 1920x767 and 1921x1080 refused"

# ================================================================ a session

start_x 1920 1080
start_program
layout 40
wait_for "the main window" window_visible 'K A R V E N T O'
# Start-up draws the frame and the dotted grid.
wait_for "the frame and grid" pixels_are $((AREA_RIGHT - 1)) 300 $BLACK $GRID_LEFT $GRID_TOP $BLACK \
    $((GRID_LEFT + 20)) $((GRID_TOP + 20)) $WHITE

# A strip of Wid1, 4 cells long and 3 high, a Plus column to its left
# (painted with the right mouse button, dragged downwards) and a Minus column
# to its right (dragged from upper right to lower left).
S0=5; S1=8; R0=10; R1=12
paint "$B_WID1" $S0 $R0 $S1 $R1
paint "$B_PLUS" $((S0 - 1)) $R1 $((S0 - 1)) $R0 3
paint "$B_MINUS" $((S1 + 1)) $R1 $((S1 + 1)) $R0
wait_for "the painted cells" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R1) $WID1 \
    $(cell_px $((S0 - 1)) $R0) $PLUS $(cell_px $((S1 + 1)) $R1) $MINUS \
    $(cell_px $((S1 + 2)) $R1) $WHITE $(cell_px $S0 $((R1 + 1))) $WHITE
save_shot window-regions
echo "ok: regions painted"

# Calculation, then the equipotential lines: 10 lines at the levels k/11
# cross the strip where x = S1 + 1 - 4 k / 11 (in cells).
click $(button $B_RECHNEN)
click $(button $B_AEQUI)
PROBE_Y=$((GRID_BOTTOM - (R0 + 1) * RASTER - RASTER / 4))
[ $(((PROBE_Y - GRID_TOP) % 2)) -eq 1 ] || PROBE_Y=$((PROBE_Y - 1))   # between two grid dots
lines_across_strip() {
    shot
    local hits k expected found x
    hits=$(row_hits $PROBE_Y $((GRID_LEFT + S0 * RASTER + 1)) $((GRID_LEFT + (S1 + 1) * RASTER - 1)) $BLACK)
    for k in $(seq 1 10); do
        expected=$(( GRID_LEFT + ((S1 + 1) * RASTER * 11 - 4 * k * RASTER + 5) / 11 ))
        found=0
        for x in $hits; do [ $((x - expected)) -ge -1 ] && [ $((x - expected)) -le 1 ] && found=1; done
        [ $found -eq 1 ] || return 1
    done
    [ "$(echo "$hits" | wc -l)" -le 20 ]
}
wait_for "ten equipotential lines across the strip" lines_across_strip
save_shot window-equipotentials
echo "ok: equipotential lines"

# The resistance box, closed with the keyboard.
click $(button $B_RANZ)
wait_for "the resistance box" window_visible '^Informationen$'
key_to_window '^Informationen$' Return
wait_for "the resistance box to close" window_gone '^Informationen$'
echo "ok: resistance box"

# The network view: a resistor on the left side of insulator cell (20, 20),
# its body outlined in black with a white inside; the Plus cells filled.
click $(radio $RG_ANZ_WAHL 1)
RX=$((GRID_LEFT + 20 * RASTER)); RY=$((GRID_BOTTOM - 21 * RASTER))
Q=$((RASTER / 4)); E=$((RASTER / 8))
wait_for "the resistor network" pixels_are $((RX - E)) $((RY + 2 * Q)) $BLACK $((RX + E)) $((RY + 2 * Q)) $BLACK \
    $RX $((RY + 2 * Q)) $WHITE $RX $((RY + Q / 2)) $BLACK $(cell_px $((S0 - 1)) $R0) $PLUS \
    $(cell_px $S0 $R0) $WHITE
save_shot window-network
echo "ok: network view"

# The dark scheme redraws the lines (the result is still valid), in white on black.
click $(radio $RG_HIGR 1)
wait_for "the dark scheme" pixels_are $(cell_px 1 1) $BLACK $(cell_px $S0 $R0) 00af00 $(cell_px $((S0 - 1)) $R0) ff0000
save_shot window-dark
click $(radio $RG_HIGR 0)
wait_for "the light scheme again" pixels_are $(cell_px 1 1) $WHITE $(cell_px $S0 $R0) $WID1
echo "ok: colour schemes"

# The raster: one step of the mouse wheel over the combo box picks 44.
# Answered No, everything stays; answered Yes, the grid is empty at raster 44.
xdotool mousemove $CB_RASTER_X $CB_RASTER_Y click 5
wait_for "the raster question" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the raster question to close" window_gone '^Warnung$'
wait_for "the arrangement kept" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $((S0 - 1)) $R0) $PLUS

xdotool mousemove $CB_RASTER_X $CB_RASTER_Y click 5
wait_for "the raster question again" window_visible '^Warnung$'
key_to_window '^Warnung$' j
wait_for "the raster question to close" window_gone '^Warnung$'
old_strip_pixel=$(cell_px $S0 $R0)
old_line_x=$((GRID_LEFT + RASTER))
layout 44
wait_for "the empty grid at raster 44" pixels_are $((GRID_LEFT + RASTER)) $((GRID_TOP + 20)) $BLACK \
    $old_line_x $((GRID_TOP + 20)) $WHITE $old_strip_pixel $WHITE
echo "ok: raster question answered No, then Yes"

# The exit button ends the program.
click $(button $B_ENDE)
wait_for "the program to end" program_ended
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: exit button"
