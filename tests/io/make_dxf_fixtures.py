#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the DXF drawings the import tests read, with ezdxf, into the
# folder given as the only argument.
import math
import sys

import ezdxf

out = sys.argv[1]


def new(units=4):
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = units
    return doc, doc.modelspace()


def rect(msp, x0, y0, x1, y1, layer):
    msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True, dxfattribs={"layer": layer})


# An L-bend of arms 1 mm wide, each 2 mm from its electrode to the corner
# square, in mm: R = 2 * 2 + 0.5587 squares.
doc, msp = new()
msp.add_lwpolyline([(0, 0), (3, 0), (3, 3), (2, 3), (2, 1), (0, 1)], close=True, dxfattribs={"layer": "RES"})
rect(msp, -0.5, 0, 0, 1, "PLUS")
rect(msp, 2, 3, 3, 3.5, "MINUS")
doc.saveas(f"{out}/lbend.dxf")

# Layers, units and holes: in inches, a square of film with a square hole
# (a contour inside another on the same layer), a hatch with a hole, two
# overlapping rectangles joined, a circle electrode and a SOLID.
doc, msp = new(units=1)
rect(msp, 0, 0, 0.5, 0.3, "FILM")
rect(msp, 0.1, 0.1, 0.4, 0.2, "FILM")                 # a hole
rect(msp, 0.6, 0, 0.8, 0.1, "WIDE")
rect(msp, 0.7, 0, 0.9, 0.3, "WIDE")                   # overlaps the one before: joined
hatch = msp.add_hatch(dxfattribs={"layer": "HATCHED"})
hatch.paths.add_polyline_path([(1.0, 0), (1.3, 0), (1.3, 0.3), (1.0, 0.3)], is_closed=True)
hatch.paths.add_polyline_path([(1.1, 0.1), (1.2, 0.1), (1.2, 0.2), (1.1, 0.2)], is_closed=True)
msp.add_circle((0.225, 0.125), 0.03, dxfattribs={"layer": "PAD"})
msp.add_solid([(1.4, 0), (1.5, 0), (1.4, 0.3), (1.5, 0.3)], dxfattribs={"layer": "SOLID"})
msp.add_line((0, 0), (2, 2), dxfattribs={"layer": "NOTES"})   # not a shape: needs no mapping
doc.saveas(f"{out}/layers.dxf")

# The same square in µm, in mm and unitless (taken as mm).
for name, units, size in (("um", 13, 1000.0), ("mm", 4, 1.0), ("none", 0, 1.0)):
    doc, msp = new(units)
    rect(msp, 0, 0, size, size, "A")
    doc.saveas(f"{out}/square_{name}.dxf")

# Nothing to fill.
doc, msp = new()
msp.add_line((0, 0), (1, 1))
doc.saveas(f"{out}/empty.dxf")

# A coordinate far beyond any grid.
doc, msp = new()
rect(msp, 0, 0, 1, 1, "A")
rect(msp, 1e20, 0, 1e20 + 1, 1, "A")
doc.saveas(f"{out}/huge.dxf")

# A closed polyline with bulges: a 2 mm disc drawn as two half circles.
doc, msp = new()
msp.add_lwpolyline([(-1, 0, 1), (1, 0, 1)], format="xyb", close=True, dxfattribs={"layer": "DISC"})
doc.saveas(f"{out}/bulge.dxf")

# A thick-film resistor as it is printed: two terminations 0.5 mm long and
# wider than the film, then the film over them, 0.25 mm onto each: the
# gap between the terminations is 2.0 × 0.5 mm, 4 squares. Far from the
# origin, off the 25 µm grid's bounding box but on the drawing's grid.
doc, msp = new()
rect(msp, 10.0, 5.0, 10.5, 5.7, "TERM_L")
rect(msp, 12.5, 5.0, 13.0, 5.7, "TERM_R")
rect(msp, 10.25, 5.1, 12.75, 5.6, "FILM")
doc.saveas(f"{out}/printed.dxf")
