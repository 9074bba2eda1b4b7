# SPDX-License-Identifier: GPL-3.0-or-later
"""karvento.solve and karvento.density against karvento-cli's JSON and CSVs."""

import csv

import numpy as np
import pytest

import karvento
from conftest import plain

FILES = ["meander.kvt", "strip.kvt", "bent.kvt", "corner.kvt", "trim.kvt", "thick-film.kvt", "divider.kvt"]


@pytest.mark.parametrize("name", FILES)
def test_exact_r_is_the_clis_to_the_bit(examples, cli, name):
    s = karvento.solve(karvento.Arrangement.read(examples / name))
    assert s.method == "exact"
    assert s.r_ohm == cli("solve", examples / name)["r_ohm"]
    assert float(s.r_extended) == s.r_ohm


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def test_potentials_are_the_clis_viewed_without_a_copy(examples, tmp_path, cli):
    a = karvento.Arrangement.read(examples / "bent.kvt")
    s = karvento.solve(a)
    cli("solve", examples / "bent.kvt", "--potentials", tmp_path / "p.csv")
    v = s.potentials
    assert v.shape == (a.rows + 1, a.columns + 1) and v.dtype == np.longdouble
    assert not v.flags.owndata and not v.flags.writeable and v.base is s
    rows = read_csv(tmp_path / "p.csv")
    assert len(rows) == v.size
    scale = np.max(np.abs(v))
    for row in rows:
        x, y = int(row["x"]), int(row["y"])
        # The CSV has 18 digits; the view all 64 bits of the 80-bit number.
        assert abs(v[a.rows - y, x] - np.longdouble(row["potential"])) <= 1e-17 * scale


def test_the_analysis_solver_beyond_the_exact_grid(tmp_path, cli):
    # A strip 150 squares long and 5 wide between ideal electrodes: 30 squares.
    rows = ["+" + "1" * 150 + "-"] * 5
    path = tmp_path / "long.kvt"
    path.write_text("sheet1 10\n" + "\n".join(rows) + "\n")
    a = karvento.Arrangement.read(path)
    with pytest.raises(ValueError, match="101 x 62"):
        karvento.solve(a)
    s = karvento.solve(a, method="analysis")
    assert s.r_ohm == cli("solve", path, "--large")["r_ohm"]
    assert s.r_ohm == pytest.approx(300.0, rel=1e-12)
    v = s.potentials
    assert v.shape == (6, 153) and v.dtype == np.float64 and v.base is s
    # + at R, - at 0, linear between (network units: paste 1 at 1 ohm/sq).
    assert v[0, 1] == pytest.approx(30.0, rel=1e-12) and v[0, 151] == pytest.approx(0.0, abs=1e-9)


@pytest.mark.parametrize(
    "rows",
    [
        ["+1-", "..."],            # fine: a control
        ["+..", "..-"],            # no resistance material
        ["+.-"],                   # no resistance material
        ["+1.", "..."],            # no minus
        ["+-1"],                   # electrodes touch
        ["+1-", "...", "+1."],     # plus in two regions
        ["+1.", "..1", "..-"],     # joined only at a corner? (the grid conducts through corners)
        ["+1.1-"],                 # not joined
    ],
)
def test_refusals_raise_refusederror_with_the_clis_message(tmp_path, cli, cli_refusal, rows):
    path = tmp_path / "r.kvt"
    path.write_text("\n".join(rows) + "\n")
    a = karvento.Arrangement.read(path)
    try:
        r = karvento.solve(a).r_ohm
    except karvento.RefusedError as e:
        assert str(e) == cli_refusal("solve", path)
    else:
        assert r == cli("solve", path)["r_ohm"]


def test_bad_arguments_raise_valueerror(examples):
    a = karvento.Arrangement.read(examples / "meander.kvt")
    with pytest.raises(ValueError, match="method"):
        karvento.solve(a, method="spice")
    with pytest.raises(ValueError, match="one operating point"):
        karvento.density(a, current_a=0.01, voltage_v=1.0)
    with pytest.raises(ValueError, match="cell-size"):
        karvento.density(a, current_a=0.01)  # meander.kvt gives no pitch
    with pytest.raises(ValueError):
        karvento.density(a, cell_size_um=100.0, current_a=-1.0)
    with pytest.raises(TypeError):
        karvento.solve("meander.kvt")


@pytest.mark.parametrize(
    "kwargs, options",
    [
        ({}, []),
        ({"tcr1_ppm": 100.0}, ["--tcr1", "100"]),
        ({"cell_size_um": 50.0, "current_a": 0.01, "power_limit_w_per_mm2": 5.0},
         ["--cell-size", "50", "--current", "10", "--power-limit", "5"]),
        ({"cell_size_um": 100.0, "voltage_v": 2.0, "peak_size_um": 50.0},
         ["--cell-size", "100", "--voltage", "2", "--peak-size", "50"]),
    ],
)
def test_density_figures_and_arrays_are_the_clis(examples, tmp_path, cli, kwargs, options):
    path = examples / "meander.kvt"
    d = karvento.density(karvento.Arrangement.read(path), **kwargs)
    doc = cli("density", path, "--csv", tmp_path / "d.csv", *options)
    assert d.r_ohm == doc["r_ohm"]
    assert plain(d.figures) == doc["figures"]
    rows = read_csv(tmp_path / "d.csv")
    top = d.j.shape[0] - 1
    for name in ("jx", "jy", "j", "power"):
        array = getattr(d, name)
        assert array.dtype == np.longdouble and array.base is d and not array.flags.writeable
        scale = np.max(np.abs(array))
        for row in rows:
            value = array[top - int(row["y"]), int(row["x"])]
            assert abs(value - np.longdouble(row[name])) <= 1e-17 * scale
    # The power of the cells adds up to R (1 A), but for what the exact
    # model's 1 GOhm insulator and 1 nOhm electrodes take (about 1e-8).
    assert float(np.sum(d.power)) == pytest.approx(d.r_ohm, rel=1e-7)
