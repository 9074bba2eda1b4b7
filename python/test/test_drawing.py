# SPDX-License-Identifier: GPL-3.0-or-later
"""karvento.import_drawing against karvento-cli import."""

import subprocess

import pytest

import karvento
from conftest import cli_path

ezdxf = pytest.importorskip("ezdxf")


def strip_dxf(path):
    """A strip 8 mm x 2 mm of layer BODY between 1 mm electrodes PLUS and MINUS (mm units)."""
    doc = ezdxf.new()
    doc.units = ezdxf.units.MM
    msp = doc.modelspace()
    for layer, x0, x1 in (("PLUS", 0, 1), ("BODY", 1, 9), ("MINUS", 9, 10)):
        msp.add_lwpolyline([(x0, 0), (x1, 0), (x1, 2), (x0, 2)], close=True, dxfattribs={"layer": layer})
    doc.saveas(path)


def test_import_drawing_is_the_clis_and_a_strip_of_four_squares(tmp_path):
    strip_dxf(tmp_path / "strip.dxf")
    mapping = {"BODY": "1", "PLUS": "+", "MINUS": "-"}
    a = karvento.import_drawing(tmp_path / "strip.dxf", pitch_um=250.0, mapping=mapping)
    done = subprocess.run([cli_path(), "import", str(tmp_path / "strip.dxf"), "--pitch", "250", "--map", "BODY=1",
                           "--map", "PLUS=+", "--map", "MINUS=-", "-o", str(tmp_path / "strip.kvt")],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert a == karvento.Arrangement.read(tmp_path / "strip.kvt")
    assert (a.columns, a.rows, a.pitch_um) == (40, 8, 250.0)
    assert karvento.solve(a, method="analysis").r_ohm == pytest.approx(4.0, rel=1e-12)


def test_import_drawing_refuses_what_it_cannot_map(tmp_path):
    strip_dxf(tmp_path / "strip.dxf")
    with pytest.raises(ValueError):
        karvento.import_drawing(tmp_path / "strip.dxf", pitch_um=250.0, mapping={"BODY": "1"})
    with pytest.raises(ValueError):
        karvento.import_drawing(tmp_path / "strip.dxf", pitch_um=250.0, mapping={"BODY": "x"})
    with pytest.raises(FileNotFoundError):
        karvento.import_drawing(tmp_path / "none.dxf", pitch_um=250.0, mapping={"BODY": "1"})
