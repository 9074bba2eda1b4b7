#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of what a newcomer meets in the window, driven as a user
# drives it under Xvfb: an empty grid takes another raster without a
# question; touching electrodes are framed in the drawing while the refusal
# is open, and the frames go when it is closed.
# KARVENTO_SHOTS=DIR keeps pictures of the screen at each step.
#
# usage: window_e2e_test.sh KARVENTO
set -euo pipefail

KARVENTO=$1
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
export XDG_CONFIG_HOME="$work/config"
main_title='K A R V E N T O'
MARK=ff00ff

keep() { [ -z "${KARVENTO_SHOTS:-}" ] || save_shot "$KARVENTO_SHOTS" "$1"; }

start_x 1920 1080
start_program
wait_for "the main window" window_visible "$main_title"
layout 40
wait_for "the empty grid at raster 40" pixels_are $((GRID_LEFT + RASTER)) $((GRID_TOP + 20)) $BLACK

# 1. The wheel over the raster list on an empty grid: raster 44 at once. A
# question would hold the change back until it was answered.
xdotool mousemove $(raster_list) click 5
layout 44
wait_for "the empty grid at raster 44 without a question" pixels_are $((GRID_LEFT + RASTER)) $((GRID_TOP + 20)) $BLACK
window_visible '^Warnung$' && fail "the empty grid asked before its raster changed"
keep empty-raster
echo "ok: an empty grid changes its raster without a question"

# 2. Touching electrodes: + at (3, 3), - at (4, 4) and (4, 6), film around.
paint "$RESISTOR1_BUTTON" 2 2 10 8
paint "$PLUS_BUTTON" 3 3 3 3
paint "$MINUS_BUTTON" 4 4 4 4
paint "$MINUS_BUTTON" 8 6 8 6
# A pixel on the left side of a cell's frame, clear of the sign in its middle.
frame_px() { echo "$((GRID_LEFT + $1 * RASTER + 2)) $((GRID_BOTTOM - $2 * RASTER - 6))"; }
wait_for "the painted electrodes" pixels_are $(frame_px 3 3) $PLUS $(frame_px 4 4) $MINUS
click $(button $CALCULATE_BUTTON)
wait_for "the refusal of touching electrodes" window_visible '^Warnung$'
wait_for "the touching cells framed while the box is open" pixels_are $(frame_px 3 3) $MARK $(frame_px 4 4) $MARK \
    $(frame_px 8 6) $MINUS $(cell_px 6 6) $WID1
keep touching-electrodes
key_to_window '^Warnung$' Return
wait_for "the refusal to close" window_gone '^Warnung$'
wait_for "the frames gone" pixels_are $(frame_px 3 3) $PLUS $(frame_px 4 4) $MINUS
echo "ok: touching electrodes are framed while the refusal is open"

# The exit button asks about the unsaved changes; "Nein" ends the program.
click $(button $QUIT_BUTTON)
wait_for "the question about unsaved changes" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the program to end" program_ended
app_pid=""
echo "ok: window end-to-end"
