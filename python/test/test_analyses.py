# SPDX-License-Identifier: GPL-3.0-or-later
"""karvento.trim, karvento.continuum and karvento.matrix against karvento-cli's JSON."""

import csv
import math

import numpy as np
import pytest

import karvento
from conftest import plain, without

PLUNGE = "plunge:10,4:up:6"


@pytest.mark.parametrize(
    "kwargs, options",
    [
        ({"cut": PLUNGE}, ["--cut", PLUNGE]),
        ({"cut": "l:12,17:down:5:right:8", "target_ohm": 3.6}, ["--cut", "l:12,17:down:5:right:8", "--target", "3.6"]),
    ],
)
def test_trim_is_the_clis(examples, tmp_path, cli, kwargs, options):
    path = examples / "trim.kvt"
    t = karvento.trim(karvento.Arrangement.read(path), **kwargs)
    doc = cli("trim", path, *options, "--sweep", tmp_path / "s.csv", "--trimmed", tmp_path / "t.kvt")
    steps = doc.pop("steps")
    got = plain(t)
    del got["sweep"], got["trimmed"]
    assert got == without(doc, "karvento_version", "command", "file", "r_ohm", "solver", "columns", "rows",
                          "sheet1_ohm", "sheet2_ohm", "pitch_um")
    assert t.sweep.dtype.names == ("step", "x", "y", "r", "dr", "jmax")
    assert len(t.sweep) == len(steps) > 0
    for row, step in zip(t.sweep, steps):
        assert (row["step"], row["x"], row["y"]) == (step["step"], step["x"], step["y"])
        assert (row["r"], row["dr"], row["jmax"]) == (step["r_ohm"], step["dr_ohm"], step["j_max"])
    with open(tmp_path / "s.csv", newline="") as f:
        assert [int(row["step"]) for row in csv.DictReader(f)] == list(t.sweep["step"])
    assert t.trimmed == karvento.Arrangement.read(tmp_path / "t.kvt")
    # Every step cuts one more cell of the film: R never falls.
    assert np.all(np.diff(t.sweep["r"]) >= 0)


def test_trim_with_the_drawn_shape_is_the_clis(examples, cli):
    path = examples / "trim.kvt"
    t = karvento.trim(karvento.Arrangement.read(path), cut="plunge:10,4:up:2", continuum=True, tolerance=1e-2)
    doc = cli("trim", path, "--cut", "plunge:10,4:up:2", "--continuum", "--tolerance", "1e-2")
    assert t.sweep.dtype.names[-2:] == ("r_continuum", "r_error")
    for row, step in zip(t.sweep, doc["steps"]):
        assert row["r_continuum"] == step["r_continuum_ohm"] and row["r_error"] == step["r_error_ohm"]
    strip = lambda d: without(d, "seconds", "levels")
    assert strip(plain(t.drawn_shape_sweep)) == strip(doc["drawn_shape_sweep"])


def test_trim_refuses_bad_cuts(examples):
    a = karvento.Arrangement.read(examples / "trim.kvt")
    for cut in ("plunge:10,4:sideways:6", "plunge:0,0:up:3", "plunge:500,2:up:3"):
        with pytest.raises(ValueError):
            karvento.trim(a, cut=cut)
    with pytest.raises(ValueError, match="target_ohm"):
        karvento.trim(a, cut=PLUNGE, target_ohm=-1.0)
    with pytest.raises(ValueError, match="continuum"):
        karvento.trim(a, cut=PLUNGE, kerf_um=10.0)


def test_continuum_is_the_clis_and_the_corner_squares(examples, cli):
    path = examples / "meander.kvt"
    c = karvento.continuum(karvento.Arrangement.read(path), tolerance=1e-4)
    doc = cli("refine", path, "--tolerance", "1e-4")
    for level, cli_level in zip(c.levels, doc["levels"]):
        assert (level.k, level.nodes, level.r_ohm) == (cli_level["k"], cli_level["nodes"], cli_level["r_ohm"])
    keys = ("r_continuum_ohm", "r_error_ohm", "extrapolated", "order", "tolerance", "refinement_end", "corner_contact",
            "ignored_cells")
    assert {k: getattr(c, k) for k in keys} == {k: doc[k] for k in keys}
    # 25 squares and four bends of 1 - 2 ln 2 / pi squares each.
    assert c.r_continuum_ohm == pytest.approx(25 + 4 * (1 - 2 * math.log(2) / math.pi), abs=2e-3)


def test_continuum_refuses_a_bad_tolerance_and_an_arrangement_without_answer(examples):
    with pytest.raises(ValueError, match="tolerance"):
        karvento.continuum(karvento.Arrangement.read(examples / "meander.kvt"), tolerance=2.0)
    with pytest.raises(karvento.RefusedError):
        karvento.continuum(karvento.Arrangement.from_text("+1.1-\n"))


def test_matrix_is_the_clis_and_divides_as_the_lengths(examples, cli):
    path = examples / "divider.kvt"
    m = karvento.matrix(karvento.Arrangement.read(path), four_point=["+,-,A,-"])
    doc = cli("matrix", path, "--four-point", "+,-,A,-")
    got = plain(m)
    for key in ("conductance_s", "transfer_ohm", "resistance_ohm"):
        del got[key]
    assert got == without(doc, "karvento_version", "command", "file", "solver", "columns", "rows", "sheet1_ohm",
                          "sheet2_ohm", "pitch_um")
    assert m.conductance_s.shape == (4, 4)
    assert np.allclose(m.conductance_s.sum(axis=1), 0, atol=1e-12 * np.abs(m.conductance_s).max())
    # The pairwise resistances from the conductance matrix by a second way:
    # '-' (index 1) grounded, the others' transfer matrix is the inverse.
    g = m.conductance_s
    keep = [k for k in range(4) if k != 1]
    z = np.linalg.inv(g[np.ix_(keep, keep)])
    at = {k: n for n, k in enumerate(keep)}
    for a in range(4):
        for b in range(4):
            if a == b:
                continue
            if 1 in (a, b):
                other = at[b if a == 1 else a]
                expected = z[other, other]
            else:
                expected = z[at[a], at[a]] + z[at[b], at[b]] - 2 * z[at[a], at[b]]
            assert m.resistance_ohm[a, b] == pytest.approx(expected, rel=1e-9)
    assert m.resistance_ohm[0, 1] == m.r_ohm


def test_matrix_refuses_bad_four_point_and_too_few_terminals(examples):
    with pytest.raises(ValueError):
        karvento.matrix(karvento.Arrangement.read(examples / "divider.kvt"), four_point=["+,-,Z,-"])
    with pytest.raises(karvento.RefusedError):
        karvento.matrix(karvento.Arrangement.from_text("+11\n"))
