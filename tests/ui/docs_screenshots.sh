#!/usr/bin/env bash
# Screenshots of the real window for the README: a screen-printed
# thick-film resistor trimmed by an L-shaped laser cut, with a patch of the
# second resistance material, shown as regions, with equipotential lines,
# as the resistor network and in the dark scheme.
#
# usage: docs_screenshots.sh KARVENTO OUTPUT_DIR
set -euo pipefail

KARVENTO=$1
OUT=$2
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"

# Opens and closes the resistance box: once it is up, every earlier event
# has been handled and the window repainted.
settle() {
    click $(button $B_RANZ)
    wait_for "the resistance box" window_visible '^Informationen$'
    key_to_window '^Informationen$' Return
    wait_for "the resistance box to close" window_gone '^Informationen$'
}

start_x 1920 1080
start_program
layout 40
wait_for "the main window" window_visible 'K A R V E N T O'
wait_for "the grid" pixels_are $GRID_LEFT $GRID_TOP $BLACK

paint "$B_WID1" 8 5 31 18
paint "$B_WID2" 11 15 15 18
paint "$B_PLUS" 5 8 7 15
paint "$B_MINUS" 32 8 34 15
paint "$B_ISO" 20 5 20 12      # the plunge cut ...
paint "$B_ISO" 21 12 24 12     # ... turned into an L
wait_for "the arrangement" pixels_are $(cell_px 8 5) $WID1 $(cell_px 11 15) $WID2 $(cell_px 5 8) $PLUS \
    $(cell_px 34 15) $MINUS $(cell_px 20 5) $WHITE $(cell_px 24 12) $WHITE
xdotool mousemove "$SCREEN_W" "$SCREEN_H"
save_shot "$OUT" window-regions

click $(button $B_RECHNEN)
click $(button $B_AEQUI)
settle
save_shot "$OUT" window-equipotentials

click $(radio $RG_ANZ_WAHL 1)
settle
save_shot "$OUT" window-network

click $(radio $RG_HIGR 1)
settle
save_shot "$OUT" window-dark

click $(button $B_ENDE)
wait_for "the program to end" program_ended
app_pid=""
echo "screenshots written to $OUT"
