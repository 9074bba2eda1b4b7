#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end test of "Importieren…" as a user drives it: the real karvento
# under Xvfb imports a DXF drawing (written by ezdxf) with the keyboard,
# and the saved document is compared cell for cell with what
# `karvento-cli import` makes of the same drawing, pitch and mapping.
# Cancel and a broken file change nothing; one undo takes the import back;
# an import after opening a file is a new, untitled document.
#
# usage: import_e2e_test.sh KARVENTO KARVENTO_CLI PYTHON3
set -euo pipefail

KARVENTO=$1
CLI=$2
PYTHON=$3
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"

# The dialog remembers its folder in the settings: a fresh set for the test.
export XDG_CONFIG_HOME="$work/config"
drawings="$work/drawings"
mkdir -p "$drawings"

# A strip of film 2 mm × 0.6 mm between two electrodes 0.2 mm wide, in mm.
"$PYTHON" - "$drawings/strip.dxf" <<'PY'
import sys
import ezdxf
doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
for x0, x1, layer in ((0, 2, "RES"), (-0.2, 0, "PLUS"), (2, 2.2, "MINUS")):
    msp.add_lwpolyline([(x0, 0), (x1, 0), (x1, 0.6), (x0, 0.6)], close=True, dxfattribs={"layer": layer})
doc.saveas(sys.argv[1])
PY
printf 'AutoCAD Binary DXF\r\n\032\0garbage' >"$drawings/broken.dxf"

main_title='K A R V E N T O'
import_dialog='^Importieren$'
file_dialog='^Zeichnung importieren$'

unchanged() { ! window_visible '\*$'; }

# Ctrl+I, then the file typed into the file dialog.
choose_drawing() {   # path
    key_to_window "$main_title" ctrl+i
    wait_for "the file dialog" window_visible "$file_dialog"
    type_into_window "$file_dialog" "$1"
    key_to_window "$file_dialog" Return
    wait_for "the file dialog to close" window_gone "$file_dialog"
    wait_for "the import dialog" window_visible "$import_dialog"
}

type_into_window() {   # title text
    local id
    id=$(xdotool search --onlyvisible --name "$1" | head -n1)
    xdotool windowfocus --sync "$id" key ctrl+a type --delay 2 "$2"
}

start_x 1920 1080
start_program
wait_for "the main window" window_visible "$main_title"

# Cancel: the document stays as it was.
choose_drawing "$drawings/strip.dxf"
key_to_window "$import_dialog" Escape
wait_for "the import dialog to close" window_gone "$import_dialog"
unchanged || fail "a cancelled import changed the document"
echo "ok: cancel changes nothing"

# A broken file: the dialog says why and OK does nothing (the dialog's
# logic test holds that OK is disabled); the file dialog opens in the folder
# of the last drawing, so a bare name is enough.
choose_drawing "broken.dxf"
key_to_window "$import_dialog" Return
key_to_window "$import_dialog" Escape
wait_for "the import dialog to close" window_gone "$import_dialog"
unchanged || fail "a broken drawing changed the document"
echo "ok: a broken drawing changes nothing"

# The import: the cell size first (the focus starts there), then the
# layers' materials with Tab and the materials' characters, then OK.
choose_drawing "strip.dxf"
type_into_window "$import_dialog" "50"
xdotool key Tab type 1
xdotool key Tab type +
xdotool key Tab type -
xdotool key Return
wait_for "the import dialog to close" window_gone "$import_dialog"
wait_for "the imported document" window_visible 'Unbenannt \*$'

saved="$work/imported.kvt"
key_to_window "$main_title" ctrl+shift+s
wait_for "the save dialog" window_visible '^Anordnung speichern unter$'
type_into_window '^Anordnung speichern unter$' "$saved"
key_to_window '^Anordnung speichern unter$' Return
wait_for "the file name in the title" window_visible 'imported\.kvt$'

"$CLI" import "$drawings/strip.dxf" --pitch 50 --map RES=1 --map PLUS=+ --map MINUS=- -o "$work/reference.kvt" >/dev/null
"$PYTHON" - "$saved" "$work/reference.kvt" <<'PY' || fail "the saved document differs from karvento-cli import"
import sys

def read(path):
    settings, rows = {}, []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        if " " in line:
            key, value = line.split(None, 1)
            settings[key] = value
        else:
            rows.append(line)
    return settings, rows[::-1]   # row 0 at the bottom

saved, saved_rows = read(sys.argv[1])
ref, ref_rows = read(sys.argv[2])
assert float(saved["pitch"]) == float(ref["pitch"]) == 50, (saved.get("pitch"), ref.get("pitch"))
assert len(ref_rows) == 12 and len(ref_rows[0]) == 48, (len(ref_rows), len(ref_rows[0]))
for j, row in enumerate(saved_rows):
    for i, cell in enumerate(row):
        expected = ref_rows[j][i] if j < len(ref_rows) and i < len(ref_rows[j]) else "."
        assert cell == expected, f"cell ({i}, {j}): {cell} instead of {expected}"
assert len(saved_rows) >= 12 and len(saved_rows[0]) >= 48
PY
echo "ok: the imported document is what karvento-cli import makes of the drawing"

# One undo takes the whole import back (the raster too): the empty grid at
# raster 40; one redo brings it again at raster 32.
layout 32
wait_for "the imported cells" pixels_are $(cell_px 0 0) $PLUS $(cell_px 10 5) $WID1 $(cell_px 47 11) $MINUS
key_to_window "$main_title" ctrl+z
layout 40
wait_for "the import taken back" pixels_are $(cell_px 0 0) $WHITE $(cell_px 10 5) $WHITE $(cell_px 20 10) $WHITE
key_to_window "$main_title" ctrl+y
layout 32
wait_for "the import made again" pixels_are $(cell_px 0 0) $PLUS $(cell_px 10 5) $WID1 $(cell_px 47 11) $MINUS
echo "ok: undo and redo of the import"

key_to_window "$main_title" ctrl+s
wait_for "the saved title" window_visible 'imported\.kvt$'

# An import into the open file's window is a new document: the title drops
# the file's name, Ctrl+S asks for a name, and the file stays as it was.
# The layers' materials are those chosen the last time: OK takes them.
cp "$saved" "$work/saved-before.kvt"
choose_drawing "strip.dxf"
type_into_window "$import_dialog" "25"
xdotool key Return
wait_for "the import dialog to close" window_gone "$import_dialog"
wait_for "the untitled document" window_visible 'Unbenannt \*$'
key_to_window "$main_title" ctrl+s
wait_for "the save dialog asking for a name" window_visible '^Anordnung speichern unter$'
key_to_window '^Anordnung speichern unter$' Escape
wait_for "the save dialog to close" window_gone '^Anordnung speichern unter$'
window_visible 'Unbenannt \*$' || fail "a cancelled save changed the title"
cmp -s "$saved" "$work/saved-before.kvt" || fail "the file open before the import was changed"
echo "ok: an import after opening a file is untitled, and the file stays as it was"

click $(button $QUIT_BUTTON)
wait_for "the question about unsaved changes" window_visible '^Warnung$'
key_to_window '^Warnung$' n
wait_for "the program to end" program_ended
app_pid=""
cmp -s "$saved" "$work/saved-before.kvt" || fail "the file open before the import was changed at the end"
echo "ok: import end to end"
