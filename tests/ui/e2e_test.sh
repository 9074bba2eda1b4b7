#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of the desktop program as a user drives it: starts the
# real karvento under Xvfb (1920 x 1080, no window manager, so the window
# has no frame and client coordinates equal screen coordinates), sends real
# mouse and keyboard events with xdotool and checks screenshot pixels.
#
# usage: e2e_test.sh KARVENTO
set -euo pipefail

KARVENTO=$1
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"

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
echo "ok: a screen 1920x767 refused"

# A screen beyond 1920 x 1080 gets the window of that size, centred.
start_x 2560 1440
start_program
layout 40 1920 1080
wait_for "the main window on a 2560x1440 screen" window_visible 'K A R V E N T O'
X0=$(((2560 - 1920) / 2)); Y0=$(((1440 - 1080) / 2))
wait_for "the frame of the centred window" pixels_are $((X0 + AREA_RIGHT - 1)) $((Y0 + 300)) $BLACK \
    $((X0 + AREA_RIGHT)) $((Y0 + 300)) $WHITE $((X0 + GRID_LEFT)) $((Y0 + GRID_TOP)) $BLACK
xdotool mousemove $((X0 + COLUMN_LEFT + 110)) $((Y0 + 665 + 12)) click 1
wait_for "the program to end" program_ended
app_pid=""
echo "ok: a 2560x1440 screen starts with the window centred"

# A display that cannot be opened: one line and exit status 1, no abort.
status=0
DISPLAY=:9876 QT_QPA_PLATFORM=xcb "$KARVENTO" >"$work/nodisplay.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "an unreachable display should end with status 1, not $status"
[ "$(wc -l <"$work/nodisplay.log")" -eq 1 ] || fail "an unreachable display should give one line: $(cat "$work/nodisplay.log")"
grep -q "cannot open the display :9876" "$work/nodisplay.log" || fail "unexpected message: $(cat "$work/nodisplay.log")"
echo "ok: unreachable display"

# A 2560-pixel screen is refused as it is, but usable with --size.
start_x 2560 1440
start_program --size 1600x900
layout 40 1600 900
wait_for "the main window at 1600x900" window_visible 'K A R V E N T O'
wait_for "the frame of a 1600x900 window" pixels_are $((AREA_RIGHT - 1)) 300 $BLACK $AREA_RIGHT 300 $WHITE \
    $GRID_LEFT $GRID_TOP $BLACK
click $(button $QUIT_BUTTON)
wait_for "the program to end" program_ended
app_pid=""
echo "ok: --size on a 2560x1440 screen"

# ================================================================ a session

main_title='K A R V E N T O'
start_x 1920 1080
start_program
layout 40
wait_for "the main window" window_visible 'K A R V E N T O'
# Start-up draws the frame and the dotted grid.
wait_for "the frame and grid" pixels_are $((AREA_RIGHT - 1)) 300 $BLACK $GRID_LEFT $GRID_TOP $BLACK \
    $((GRID_LEFT + 20)) $((GRID_TOP + 20)) $WHITE

# A strip of Wid1, 4 cells long and 3 high, a Plus column to its left
# (dragged downwards) and a Minus column to its right (dragged from upper
# right to lower left).
S0=5; S1=8; R0=10; R1=12
paint "$RESISTOR1_BUTTON" $S0 $R0 $S1 $R1
paint "$PLUS_BUTTON" $((S0 - 1)) $R1 $((S0 - 1)) $R0
paint "$MINUS_BUTTON" $((S1 + 1)) $R1 $((S1 + 1)) $R0
wait_for "the painted cells" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R1) $WID1 \
    $(cell_px $((S0 - 1)) $R0) $PLUS $(cell_px $((S1 + 1)) $R1) $MINUS \
    $(cell_px $((S1 + 2)) $R1) $WHITE $(cell_px $S0 $((R1 + 1))) $WHITE
echo "ok: regions painted"

# A stray Plus cell: the positive electrode is two regions, so the
# calculation is refused with a warning and there is no result.
paint "$PLUS_BUTTON" $((S1 + 4)) $((R1 + 4)) $((S1 + 4)) $((R1 + 4))
click $(button $CALCULATE_BUTTON)
wait_for "the warning about the split electrode" window_visible '^Warnung$'
key_to_window '^Warnung$' Return
wait_for "the warning to close" window_gone '^Warnung$'
click $(button $RESISTANCE_BUTTON)
# The right button erases it, with the negative electrode still chosen. The
# program handles events in order: once the erased cell shows, the click on
# the resistance button has been handled (a resistance box, being modal,
# would have kept the drag from erasing).
drag $(cell_x $((S1 + 4))) $(cell_y $((R1 + 4))) $(cell_x $((S1 + 4))) $(cell_y $((R1 + 4))) 3
wait_for "the stray cell erased (a resistance box would keep it)" pixels_are $(cell_px $((S1 + 4)) $((R1 + 4))) $WHITE
window_gone '^Informationen$' || fail "a refused calculation must not offer a resistance"
echo "ok: a stray electrode cell is refused, and erased with the right button"

# Esc during a drag: the release paints nothing. While the button is held a
# dashed outline (runs of dark pixels, where the grid's dotted lines have
# single ones) shows the cells the release would paint.
drag_outline_shown() {   # x0 x1 y
    shot
    local y run x prev
    for y in $(($3 - 1)) $3 $(($3 + 1)); do
        run=0
        prev=-10
        for x in $(row_hits "$y" "$1" "$2" $BLACK); do
            if [ "$x" -eq $((prev + 1)) ]; then run=$((run + 1)); else run=1; fi
            prev=$x
            [ $run -ge 4 ] && return 0
        done
    done
    return 1
}
drag_outline_gone() { ! drag_outline_shown "$@"; }
OUTLINE="$((GRID_LEFT + 20 * RASTER + 4)) $((GRID_LEFT + 24 * RASTER - 4)) $((GRID_BOTTOM - 23 * RASTER))"
click $(button $RESISTOR2_BUTTON)
xdotool mousemove $(cell_x 20) $(cell_y 20) mousedown 1 mousemove $(cell_x 23) $(cell_y 22)
wait_for "the outline of the drag" drag_outline_shown $OUTLINE
xdotool key Escape
wait_for "the outline to go with Esc" drag_outline_gone $OUTLINE
xdotool mouseup 1
# A one-cell rectangle painted after the release shows that the release has
# been handled; it is erased again.
paint "$RESISTOR2_BUTTON" 30 18 30 18
wait_for "the one-cell rectangle" pixels_are $(cell_px 30 18) $WID2
pixels_are $(cell_px 20 20) $WHITE $(cell_px 23 22) $WHITE || fail "a drag ended with Esc painted"
drag $(cell_x 30) $(cell_y 18) $(cell_x 30) $(cell_y 18) 3
wait_for "the one-cell rectangle erased" pixels_are $(cell_px 30 18) $WHITE
echo "ok: Esc cancels a drag"

# Calculation, then the equipotential lines: 10 lines at the levels k/11
# cross the strip where x = S1 + 1 - 4 k / 11 (in cells).
click $(button $CALCULATE_BUTTON)
click $(button $EQUIPOTENTIALS_BUTTON)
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
echo "ok: equipotential lines"

# The resistance box, closed with the keyboard.
click $(button $RESISTANCE_BUTTON)
wait_for "the resistance box" window_visible '^Informationen$'
key_to_window '^Informationen$' Return
wait_for "the resistance box to close" window_gone '^Informationen$'
echo "ok: resistance box"

# The status line shows R with its unit, and Ctrl+C copies it.
dark() { [ $((16#${1:0:2})) -lt 128 ] && [ $((16#${1:2:2})) -lt 128 ] && [ $((16#${1:4:2})) -lt 128 ]; }
status_shows_r() {
    # Text in the status line's box below the first tool row.
    shot
    local y x
    for y in $(seq 731 742); do
        for x in $(seq $((COLUMN_LEFT + 2)) $((COLUMN_LEFT + 100))); do
            dark "$(pixel "$x" "$y")" && return 0
        done
    done
    return 1
}
wait_for "R in the status line" status_shows_r
key_to_window "$main_title" ctrl+c
wait_for "R on the clipboard" sh -c 'xclip -o -selection clipboard 2>/dev/null | grep -q "^R = 1,3333333[0-9] Ω$"'
echo "ok: the status line shows R, Ctrl+C copies it"

# The analysis window from the tool row opens beside the strip: every cell
# of it stays in sight. Its button shows the density view: the strip's
# cells in the colour map instead of material 1's colour. It is moved out
# of sight after.
click $((COLUMN_LEFT + 6 * 32 + 14)) $((696 + 14))
wait_for "the analysis window" window_visible '^Analyse$'
analysis_id=$(xdotool search --onlyvisible --name '^Analyse$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$analysis_id")"
# Drawn: the empty end of its tab bar in the window colour.
wait_for "the analysis window drawn" pixels_are $((X + 650)) $((Y + 10)) efefef
pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R1) $WID1 $(cell_px $((S0 - 1)) $R1) $PLUS \
    $(cell_px $((S1 + 1)) $R0) $MINUS || fail "the analysis window covers the arrangement"
[ "$X" -gt $((GRID_LEFT + (S1 + 2) * RASTER)) ] || fail "the analysis window is not beside the strip (x = $X)"
click $((X + 90)) $((Y + 196))     # "Stromdichte anzeigen"
xdotool windowmove --sync "$analysis_id" 4000 4000
density_shown() {
    shot
    local p
    p=$(pixel $(cell_x $((S0 + 1))) $(cell_y $((R0 + 1))))
    [ "$p" != "$WID1" ] && [ "$p" != "$WHITE" ] && [ "$(pixel $(cell_px $((S0 - 1)) $R0))" = "$PLUS" ]
}
wait_for "the density view" density_shown
echo "ok: density view from the analysis window"

# The network view: a resistor on the left side of insulator cell (20, 20),
# its body outlined in black with a white inside; the Plus cells filled.
click $(radio $VIEW_CHOICE 1)
RX=$((GRID_LEFT + 20 * RASTER)); RY=$((GRID_BOTTOM - 21 * RASTER))
Q=$((RASTER / 4)); E=$((RASTER / 8))
wait_for "the resistor network" pixels_are $((RX - E)) $((RY + 2 * Q)) $BLACK $((RX + E)) $((RY + 2 * Q)) $BLACK \
    $RX $((RY + 2 * Q)) $WHITE $RX $((RY + Q / 2)) $BLACK $(cell_px $((S0 - 1)) $R0) $PLUS \
    $(cell_px $S0 $R0) $WHITE
echo "ok: network view"

# The dark scheme redraws the lines (the result is still valid), in white on black.
click $(radio $BACKGROUND_CHOICE 1)
wait_for "the dark scheme" pixels_are $(cell_px 1 1) $BLACK $(cell_px $S0 $R0) 00af00 $(cell_px $((S0 - 1)) $R0) ff0000
click $(radio $BACKGROUND_CHOICE 0)
wait_for "the light scheme again" pixels_are $(cell_px 1 1) $WHITE $(cell_px $S0 $R0) $WID1
echo "ok: colour schemes"

# "Raster verfeinern" (the first button of the second tool row): every cell
# split into 2 x 2 at raster 20, the drawing in its place; Ctrl+Z takes it back.
click $((COLUMN_LEFT + 14)) $((750 + 14))
layout 20
wait_for "the refined strip" pixels_are $(cell_px $((2 * S0)) $((2 * R0))) $WID1 \
    $(cell_px $((2 * S1 + 1)) $((2 * R1 + 1))) $WID1 $(cell_px $((2 * S0 - 1)) $((2 * R0))) $PLUS \
    $(cell_px $((2 * S1 + 2)) $((2 * R1 + 1))) $MINUS $(cell_px $((2 * S1 + 4)) $((2 * R1 + 1))) $WHITE
key_to_window "$main_title" ctrl+z
layout 40
wait_for "the strip at raster 40 again" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R1) $WID1 \
    $(cell_px $((S0 - 1)) $R0) $PLUS
echo "ok: refine keeps the drawing, undo brings the raster back"

# The raster: one step of the mouse wheel over the combo box picks 44.
# Answered No, everything stays; answered Yes, the grid is empty at raster 44.
xdotool mousemove $(raster_list) click 5
wait_for "the raster question" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the raster question to close" window_gone '^Warnung$'
wait_for "the arrangement kept" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $((S0 - 1)) $R0) $PLUS

xdotool mousemove $(raster_list) click 5
wait_for "the raster question again" window_visible '^Warnung$'
key_to_window '^Warnung$' j
wait_for "the raster question to close" window_gone '^Warnung$'
old_strip_pixel=$(cell_px $S0 $R0)
old_line_x=$((GRID_LEFT + RASTER))
layout 44
wait_for "the empty grid at raster 44" pixels_are $((GRID_LEFT + RASTER)) $((GRID_TOP + 20)) $BLACK \
    $old_line_x $((GRID_TOP + 20)) $WHITE $old_strip_pixel $WHITE
echo "ok: raster question answered No, then Yes"

# The exit button asks about the unsaved changes; "Nein" ends the program.
click $(button $QUIT_BUTTON)
wait_for "the question about unsaved changes" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the program to end" program_ended
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: exit button"

# ================================================================ keeping the work

type_into_window() {   # title text
    local id
    id=$(xdotool search --onlyvisible --name "$1" | head -n1)
    xdotool windowfocus --sync "$id" key ctrl+a type --delay 2 "$2"
}
start_x 1920 1080
start_program
layout 40
wait_for "the main window" window_visible "$main_title"
paint "$RESISTOR1_BUTTON" $S0 $R0 $S1 $R1
paint "$PLUS_BUTTON" $((S0 - 1)) $R0 $((S0 - 1)) $R1
paint "$MINUS_BUTTON" $((S1 + 1)) $R0 $((S1 + 1)) $R1
wait_for "the strip" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $((S1 + 1)) $R1) $MINUS
wait_for "the modified mark in the title" window_visible 'Unbenannt \*$'

# Saved with the keyboard through the file dialog.
saved="$work/session.kvt"
key_to_window "$main_title" ctrl+s
wait_for "the save dialog" window_visible '^Anordnung speichern unter$'
type_into_window '^Anordnung speichern unter$' "$saved"
key_to_window '^Anordnung speichern unter$' Return
wait_for "the save dialog to close" window_gone '^Anordnung speichern unter$'
wait_for "the file name in the title" window_visible 'session\.kvt$'
grep -q '\.+1111-\.' "$saved" || fail "the saved file does not hold the strip: $(cat "$saved")"
click $(button $QUIT_BUTTON)     # saved: nothing to ask
wait_for "the program to end" program_ended
app_pid=""
echo "ok: saved with the keyboard"

# Started with the file: the same cells.
start_program "$saved"
wait_for "the window with the file" window_visible 'session\.kvt$'
wait_for "the cells of the file" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R1) $WID1 \
    $(cell_px $((S0 - 1)) $R0) $PLUS $(cell_px $((S1 + 1)) $R1) $MINUS $(cell_px $((S1 + 2)) $R1) $WHITE
echo "ok: opened at start"

# A drag taken back with Ctrl+Z.
paint "$RESISTOR2_BUTTON" $S0 $R0 $S1 $R0
wait_for "the new rectangle" pixels_are $(cell_px $S0 $R0) $WID2
key_to_window "$main_title" ctrl+z
wait_for "the rectangle taken back" pixels_are $(cell_px $S0 $R0) $WID1 $(cell_px $S1 $R0) $WID1
echo "ok: undo"

# The picture export: exactly the framed drawing area.
picture="$work/picture.png"
key_to_window "$main_title" ctrl+e
wait_for "the export dialog" window_visible '^Bild exportieren$'
type_into_window '^Bild exportieren$' "$picture"
key_to_window '^Bild exportieren$' Return
wait_for "the export dialog to close" window_gone '^Bild exportieren$'
wait_for "the picture" test -s "$picture"
size=$(identify -format '%w %h' "$picture")
[ "$size" = "$AREA_RIGHT $AREA_BOTTOM" ] || fail "the picture is $size, not the framed area $AREA_RIGHT $AREA_BOTTOM"
png_pixel() { convert "$picture" -depth 8 -format "%[hex:p{$1,$2}]" info: | tr 'A-F' 'a-f' | cut -c1-6; }
read -r px py <<<"$(cell_px $S0 $R0)"
[ "$(png_pixel "$px" "$py")" = "$WID1" ] || fail "the picture's strip is $(png_pixel "$px" "$py")"
[ "$(png_pixel 0 0)" = "$BLACK" ] || fail "the picture's corner is not the frame"
[ "$(png_pixel $((AREA_RIGHT - 1)) $((AREA_BOTTOM - 1)))" = "$BLACK" ] || fail "the picture ends inside the frame"
echo "ok: picture export"

# The same dialog writes an SVG by its ending: the view's shapes.
vector="$work/picture.svg"
key_to_window "$main_title" ctrl+e
wait_for "the export dialog" window_visible '^Bild exportieren$'
type_into_window '^Bild exportieren$' "$vector"
key_to_window '^Bild exportieren$' Return
wait_for "the export dialog to close" window_gone '^Bild exportieren$'
wait_for "the SVG picture" test -s "$vector"
grep -q '<svg' "$vector" || fail "the export is no SVG"
grep -q '<rect' "$vector" || fail "the SVG has no cells"
echo "ok: SVG export"

# The report: its tool button's shortcut saves a PDF, Ctrl+P opens the
# print dialog (cancelled here).
report="$work/report.pdf"
key_to_window "$main_title" ctrl+shift+p
wait_for "the report dialog" window_visible '^Bericht speichern$'
type_into_window '^Bericht speichern$' "$report"
key_to_window '^Bericht speichern$' Return
wait_for "the report dialog to close" window_gone '^Bericht speichern$'
wait_for "the report" test -s "$report"
pdftotext "$report" - | grep -q 'Karvento – Bericht' || fail "the report has no title"
pdftotext "$report" - | grep -q 'session.kvt' || fail "the report does not name the file"
key_to_window "$main_title" ctrl+p
wait_for "the print dialog" window_visible '^Bericht drucken$'
key_to_window '^Bericht drucken$' Escape
wait_for "the print dialog to close" window_gone '^Bericht drucken$'
echo "ok: report"

# A save into a read-only folder fails with an error box and leaves the old
# file there byte for byte.
readonly_dir="$work/readonly"
mkdir -p "$readonly_dir"
if mount -t tmpfs -o size=1m tmpfs "$readonly_dir" 2>/dev/null; then
    cp "$saved" "$readonly_dir/session.kvt"
    mount -o remount,ro "$readonly_dir"
    cleanup_mount() { umount "$readonly_dir" 2>/dev/null || true; cleanup; }
    trap cleanup_mount EXIT
    before=$(cksum <"$readonly_dir/session.kvt")
    # Opened with Ctrl+O (nothing unsaved: no question), changed, saved with Ctrl+S.
    key_to_window "$main_title" ctrl+o
    wait_for "the open dialog" window_visible '^Anordnung öffnen$'
    type_into_window '^Anordnung öffnen$' "$readonly_dir/session.kvt"
    key_to_window '^Anordnung öffnen$' Return
    wait_for "the open dialog to close" window_gone '^Anordnung öffnen$'
    paint "$RESISTOR2_BUTTON" $S0 $R1 $S1 $R1
    wait_for "the change" pixels_are $(cell_px $S0 $R1) $WID2
    key_to_window "$main_title" ctrl+s
    wait_for "the error box" window_visible '^Fehler$'
    key_to_window '^Fehler$' Return
    wait_for "the error box to close" window_gone '^Fehler$'
    [ "$(cksum <"$readonly_dir/session.kvt")" = "$before" ] || fail "a failed save changed the old file"
    [ -z "$(ls -A "$readonly_dir" | grep -v '^session.kvt$')" ] || fail "a failed save left a file behind"
    window_visible 'session\.kvt \*$' || fail "after a failed save the arrangement must stay modified"
    echo "ok: a failed save leaves the old file as it was"
else
    echo "skipped: a failed save (no way to make a read-only folder here)"
fi

click $(button $QUIT_BUTTON)
wait_for "the question about unsaved changes" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the program to end" program_ended
app_pid=""
echo "ok: the session ends"

# ================================================================ quitting while a worker runs

# A full-size body refined to a tight tolerance takes many seconds per level
# (a level cannot be interrupted); quitting ends the program at once all the same.
big="$work/big.kvt"
# Electrodes of five cells in opposite corners of a full-size body: the
# current turns, and the refinement needs many levels.
{
    echo "raster 16"
    for row in $(seq 1 62); do
        left=1; right=1
        [ "$row" -le 5 ] && left=+
        [ "$row" -gt 57 ] && right=-
        printf '%s%s%s\n' "$left" "$(printf '1%.0s' $(seq 99))" "$right"
    done
} >"$big"
start_program "$big"
layout 16
wait_for "the main window with the big file" window_visible 'big\.kvt'
key_to_window "$main_title" ctrl+shift+a
wait_for "the analysis window" window_visible '^Analyse$'
analysis_id=$(xdotool search --onlyvisible --name '^Analyse$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$analysis_id")"
key_to_window '^Analyse$' alt+g
# A relative accuracy of 1e-9 is never reached: the refinement goes on up to
# the memory budget (k = 16, 1.6 million nodes, many seconds even on an
# idle machine).
xdotool mousemove $((X + 220)) $((Y + 90)) click 1 key ctrl+a type "1e-9"
key_to_window '^Analyse$' alt+b
# While it runs the tab offers "Abbrechen" (dark text; greyed out otherwise).
dark_pixel_in() {   # x0 x1 y0 y1
    local y r g b
    for y in $(seq "$3" "$4"); do
        while read -r r g b; do
            [ $((16#$r)) -lt 64 ] && [ $((16#$g)) -lt 64 ] && [ $((16#$b)) -lt 64 ] && return 0
        done < <(od -An -v -tx1 -w3 -j $((($y * SCREEN_W + $1) * 3)) -N $((($2 - $1 + 1) * 3)) "$work/shot.rgb")
    done
    return 1
}
refinement_runs() { shot; dark_pixel_in $((X + 382)) $((X + 446)) $((Y + 84)) $((Y + 97)); }
wait_for "the refinement to run (Abbrechen offered)" refinement_runs
program_ended && fail "the program ended by itself"
started=$(date +%s%N)
xdotool mousemove $((COLUMN_LEFT + 110)) $((665 + 12)) click 1
wait_for "the program to end" program_ended
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
app_pid=""
# Waiting for the refinement would take the rest of its levels: more than
# ten seconds on any machine. Ending takes a fraction of a second, also
# beside other work.
[ "$elapsed_ms" -lt 10000 ] || fail "quitting took $elapsed_ms ms while a refinement ran"
echo "ok: quitting during a refinement ends the program in $elapsed_ms ms"
