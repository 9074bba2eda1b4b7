#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A design-space sweep of a meander: leg width and leg count against R, the
averaged peak power density and R hot.

Each design is a meander of paste 1 (100 ohm per square) on 50 um cells: legs
of 24 cells, `width` cells wide and as far apart, joined at alternate ends,
between '+' and '-'. At 2 mA each is solved exactly (R), its hot spot
averaged over a 25 um square, and its self-heating found at 2 mA with
TCR 100 ppm/K on 96 % alumina in free air (R_hot).

    PYTHONPATH=build/python /usr/bin/python3 examples/python/meander_sweep.py [OUT.png]

With matplotlib installed, OUT.png gets R and the averaged peak against the
leg count, one line per width; without it, the table alone.
"""

import sys

import numpy as np

import karvento

PITCH_UM = 50.0
SHEET_OHM = 100.0
CURRENT_A = 0.002


def meander(width, legs, length=24):
    """The meander as an Arrangement: legs of `length` cells, `width` wide."""
    rows = 2 * width * legs - width + 2
    cells = np.full((rows, length + 4), ".")
    left, right = 2, 2 + length
    for k in range(legs):
        top = 1 + 2 * width * k
        cells[top:top + width, left:right] = "1"
        if k + 1 < legs:  # the bend to the next leg, at alternate ends
            ends = slice(right - width, right) if k % 2 == 0 else slice(left, left + width)
            cells[top + width:top + 2 * width, ends] = "1"
    first, last = 1, 1 + 2 * width * (legs - 1)
    cells[first:first + width, left - 1] = "+"
    cells[last:last + width, right if legs % 2 == 1 else left - 1] = "-"
    return karvento.Arrangement.from_array(cells, pitch_um=PITCH_UM, sheet1_ohm=SHEET_OHM)


def study(widths=(1, 2), leg_counts=(2, 3, 4)):
    """One row per design: width, legs, R, averaged peak, R hot."""
    table = []
    for width in widths:
        for legs in leg_counts:
            a = meander(width, legs)
            r = karvento.solve(a).r_ohm
            peak = karvento.density(a, current_a=CURRENT_A).figures.physical.averaged_peak
            hot = karvento.heat(a, current_a=CURRENT_A, tcr1_ppm=100.0)
            table.append((width, legs, r, peak.pd_w_per_mm2 if peak.available else float("nan"), hot.r_hot_ohm))
    return np.array(table, dtype=[("width", "i4"), ("legs", "i4"), ("r_ohm", "f8"),
                                  ("peak_w_per_mm2", "f8"), ("r_hot_ohm", "f8")])


def main():
    table = study()
    print("width legs        R/ohm   peak/(W/mm^2)    R_hot/ohm")
    for row in table:
        print(f"{row['width']:5d} {row['legs']:4d} {row['r_ohm']:12.4f} {row['peak_w_per_mm2']:15.5g} {row['r_hot_ohm']:12.4f}")
    if len(sys.argv) > 1:
        try:
            import matplotlib
        except ImportError:
            print("matplotlib is not installed: no plot")
            return
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        fig, (left, right) = plt.subplots(1, 2, figsize=(9, 3.5))
        for width in np.unique(table["width"]):
            rows = table[table["width"] == width]
            left.plot(rows["legs"], rows["r_ohm"], "o-", label=f"{width} cells wide")
            right.plot(rows["legs"], rows["peak_w_per_mm2"], "o-", label=f"{width} cells wide")
        left.set(xlabel="legs", ylabel="R / ohm")
        right.set(xlabel="legs", ylabel="averaged peak / (W/mm^2)")
        left.legend()
        fig.tight_layout()
        fig.savefig(sys.argv[1])


if __name__ == "__main__":
    main()
