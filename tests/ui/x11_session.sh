# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for driving the real karvento under Xvfb with xdotool and
# reading screenshot pixels; sourced by the end-to-end test and by the
# screenshot script. Expects KARVENTO to name the program.
#
# The X server runs without a window manager, so the main window has no
# frame and client coordinates equal screen coordinates.

for tool in Xvfb xdotool import od xclip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (packages xvfb, xdotool, imagemagick, xclip)" >&2; exit 1; }
done
TIMEOUT_S=60   # per wait; a wait normally ends within a fraction of a second, but a
               # loaded machine can take seconds to start the program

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
    # KARVENTO_E2E_SHOT=file.png keeps a picture of the screen at the failure.
    [ -n "${KARVENTO_E2E_SHOT:-}" ] && [ -n "${DISPLAY:-}" ] && import -window root "$KARVENTO_E2E_SHOT" 2>/dev/null
    if [ -n "$app_pid" ]; then
        if kill -0 "$app_pid" 2>/dev/null; then
            echo "(the program is still running: $(grep State /proc/$app_pid/status 2>/dev/null))" >&2
        else
            local status=0
            wait "$app_pid" 2>/dev/null || status=$?
            echo "(the program has ended with status $status)" >&2
        fi
    fi
    [ -s "$work/app.log" ] && { echo "--- program output:" >&2; cat "$work/app.log" >&2; }
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "(the X server has ended)" >&2
    fi
    [ -s "$work/xvfb.log" ] && { echo "--- X server output:" >&2; cat "$work/xvfb.log" >&2; }
    exit 1
}

# ---------------------------------------------------------------- X server and program

display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

start_x() {   # width height
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
    SCREEN_W=$1
    SCREEN_H=$2
    # Xvfb picks a free display itself and writes its number to fd 3, so no
    # two servers of this machine ever share one. -noreset: by default the
    # server resets when its last client leaves (the check below, or a
    # program that has just ended), and a connection made during the reset
    # is refused.
    rm -f "$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for "Xvfb to report its display" xvfb_reported
    export DISPLAY=":$(head -n1 "$work/display")"
    # Accepting connections, not just listening.
    wait_for "the X server on $DISPLAY" display_answers
}

xvfb_reported() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    [ -n "$(head -n1 "$work/display" 2>/dev/null)" ]
}

start_program() {   # [arguments of karvento]
    mkdir -p -m 700 "$work/runtime"
    : >"$work/app.log"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$KARVENTO" "$@" >"$work/app.log" 2>&1 &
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

save_shot() {   # directory name
    mkdir -p "$1"
    import -window root "$1/$2.png"
}

# ---------------------------------------------------------------- mouse

click() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

drag() {   # x1 y1 x2 y2 [button]
    local b=${5:-1}
    xdotool mousemove "$1" "$2" mousedown "$b" mousemove "$3" "$4" mouseup "$b"
}

# ================================================================ geometry
# The window is W x H with W, H the screen size (no frame) or the size
# given with --size. The drawing area
# ends at W - 275 and H - 38; the grid starts 10 pixels in and holds as many
# whole cells as leave at least 10 pixels to the right and below. The
# control column starts at W - 255.

layout() {   # raster [window width height]
    RASTER=$1
    WINDOW_W=${2:-$SCREEN_W}
    WINDOW_H=${3:-$SCREEN_H}
    AREA_RIGHT=$((WINDOW_W - 275))
    AREA_BOTTOM=$((WINDOW_H - 38))
    GRID_LEFT=10
    GRID_TOP=10
    NX=$(((AREA_RIGHT - 10 - GRID_LEFT) / RASTER))
    NY=$(((AREA_BOTTOM - 10 - GRID_TOP) / RASTER))
    GRID_BOTTOM=$((GRID_TOP + NY * RASTER))
    COLUMN_LEFT=$((WINDOW_W - 255))
}

cell_x() { echo $((GRID_LEFT + $1 * RASTER + RASTER / 2)); }
cell_y() { echo $((GRID_BOTTOM - $1 * RASTER - RASTER / 2)); }
# A pixel of cell (column, row) near its lower-left corner, clear of signs.
cell_px() { echo "$((GRID_LEFT + $1 * RASTER + 3)) $((GRID_BOTTOM - $2 * RASTER - 3))"; }

# Centre of a control of the column: top and height from the table of controls.
button() {   # top height
    echo "$((COLUMN_LEFT + 110)) $(($1 + $2 / 2))"
}
PLUS_BUTTON="62 38"; MINUS_BUTTON="105 38"; RESISTOR1_BUTTON="148 38"; RESISTOR2_BUTTON="215 38"; INSULATOR_BUTTON="283 38"
CALCULATE_BUTTON="328 25"; RESISTANCE_BUTTON="360 38"; EQUIPOTENTIALS_BUTTON="405 25"; QUIT_BUTTON="665 25"

# Radio item k of a two-column group 220 pixels wide: the items start 8
# pixels in, 102 pixels apart, 15 pixels below the group's top; the
# indicator is at the item's left.
radio() {   # group_top item
    echo "$((COLUMN_LEFT + 8 + $2 * 102 + 7)) $(($1 + 15 + 9))"
}
VIEW_CHOICE=460; BACKGROUND_CHOICE=620
# The raster combo box: 40 x 22 at (W - 75, 35).
raster_list() { echo "$((WINDOW_W - 75 + 12)) $((35 + 11))"; }

paint() {   # button column1 row1 column2 row2 [mouse button]
    click $(button $1)
    drag "$(cell_x "$2")" "$(cell_y "$3")" "$(cell_x "$4")" "$(cell_y "$5")" "${6:-1}"
}

# Colours of the light scheme.
WHITE=ffffff; BLACK=000000; PLUS=ff5400; MINUS=00abff; WID1=ccff66; WID2=ff78de

