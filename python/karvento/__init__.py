# SPDX-License-Identifier: GPL-3.0-or-later
"""Karvento from Python: resistors of planar film arrangements.

An arrangement is a grid of cells, each one material: '.' insulator, '+' and
'-' the electrodes, '1' and '2' the two resistance pastes (sheet1_ohm,
sheet2_ohm in ohm per square), 'A' ... 'H' lettered terminals. The module
gives the same numbers as karvento-cli --json, to the bit:

    import karvento
    a = karvento.Arrangement.read("examples/trim.kvt")
    karvento.solve(a).r_ohm                       # exact calculation (80-bit)
    karvento.solve(a, method="analysis").r_ohm    # analysis solver, any size
    d = karvento.density(a, cell_size_um=100.0, current_a=0.01)
    d.j, d.figures.physical.averaged_peak         # |J| per cell, averaged hot spot
    t = karvento.trim(a, cut="plunge:10,4:up:6", target_ohm=4.0)
    t.sweep["r"], t.trimmed                       # structured array, Arrangement
    karvento.continuum(a, tolerance=1e-2).r_continuum_ohm
    karvento.matrix(karvento.Arrangement.read("examples/divider.kvt")).conductance_s
    karvento.heat(karvento.Arrangement.read("examples/heater.kvt"), power_w=0.25).r_hot_ohm

Arrangements: Arrangement.read(path), .write(path), .text,
Arrangement.from_array(cells, pitch_um=..., sheet1_ohm=..., sheet2_ohm=...)
with a 2-D array of file characters or their codes; .cells is a read-only
view of the material codes (karvento.MATERIALS[code] is the character), row
0 at the top. An Arrangement pickles to its file text.
import_drawing(path, pitch_um=..., mapping={layer: material}) rasterises a
DXF drawing.

Long calls release the GIL (threads solve in parallel), take progress=
callable(done, total) called at most ten times a second, and stop on Ctrl+C
with KeyboardInterrupt. Errors: RefusedError (an arrangement without an
answer, with karvento-cli's English message), ValueError (bad arguments or
a malformed file), OSError (a file that cannot be written or read).
"""

import atexit as _atexit

from ._karvento import (
    MATERIALS,
    Arrangement,
    Density,
    RefusedError,
    Solution,
    continuum,
    density,
    heat,
    import_drawing,
    matrix,
    solve,
    trim,
)
from ._karvento import _wait_for_work

__all__ = [
    "MATERIALS",
    "Arrangement",
    "Density",
    "RefusedError",
    "Solution",
    "continuum",
    "density",
    "heat",
    "import_drawing",
    "matrix",
    "solve",
    "trim",
]

for _name in __all__:
    if isinstance(globals()[_name], type) or callable(globals()[_name]):
        try:
            globals()[_name].__module__ = __name__
        except (AttributeError, TypeError):
            pass

# A call ended by Ctrl+C leaves its work to end at its next check: the
# interpreter waits for it before it goes.
_atexit.register(_wait_for_work)
