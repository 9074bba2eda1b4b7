#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the real window for the README, of examples/thick-film.kvt (a
# thick-film chip resistor of a 100 ohm per square paste with a patch of a
# 1 kohm per square paste, the second resistance material, and a laser
# L-cut): regions, equipotential lines, the resistor network, the dark scheme,
# the read-out of a drag, and the analysis window beside the arrangement.
#
# usage: docs_screenshots.sh KARVENTO OUTPUT_DIR
set -euo pipefail

KARVENTO=$1
OUT=$2
EXAMPLE="$(cd "$(dirname "$0")/../../examples" && pwd)/thick-film.kvt"
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"

# Opens and closes the resistance box: once it is up, every earlier event
# has been handled and the window repainted.
settle() {
    click $(button $RESISTANCE_BUTTON)
    wait_for "the resistance box" window_visible '^Informationen$'
    key_to_window '^Informationen$' Return
    wait_for "the resistance box to close" window_gone '^Informationen$'
}

start_x 1920 1080
start_program "$EXAMPLE"
layout 24
wait_for "the main window" window_visible 'thick-film\.kvt'
wait_for "the arrangement" pixels_are $(cell_px 8 5) $WID1 $(cell_px 20 10) $WID2
xdotool mousemove "$SCREEN_W" "$SCREEN_H"
save_shot "$OUT" window-regions

click $(button $CALCULATE_BUTTON)
click $(button $EQUIPOTENTIALS_BUTTON)
settle
save_shot "$OUT" window-equipotentials

# The read-out of the point under the mouse, and a drag under way.
xdotool mousemove $(cell_x 20) $(cell_y 14) mousedown 1 mousemove $(cell_x 24) $(cell_y 16)
sleep 0.5
save_shot "$OUT" window-work
xdotool mousemove $((AREA_RIGHT + 5)) 300 mouseup 1   # released outside the grid: nothing painted

click $(radio $VIEW_CHOICE 1)
settle
save_shot "$OUT" window-network

click $(radio $BACKGROUND_CHOICE 1)
settle
save_shot "$OUT" window-dark
click $(radio $BACKGROUND_CHOICE 0)
settle

# The analysis window beside the arrangement, with the figures at 10 mA.
click $(button $CALCULATE_BUTTON)
settle
key_to_window 'K A R V E N T O' ctrl+shift+a
wait_for "the analysis window" window_visible '^Analyse$'
sleep 1
save_shot "$OUT" window-analysis
xdotool search --onlyvisible --name '^Analyse$' windowunmap

click $(button $QUIT_BUTTON)
sleep 0.5
window_visible '^Warnung$' && key_to_window '^Warnung$' n
wait_for "the program to end" program_ended
app_pid=""
echo "screenshots written to $OUT"
