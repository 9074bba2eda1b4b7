# SPDX-License-Identifier: GPL-3.0-or-later
"""karvento.heat against karvento-cli heat."""

import csv

import numpy as np
import pytest

import karvento
from conftest import plain, without

HEAD = ("karvento_version", "command", "file", "r_ohm", "solver", "columns", "rows", "sheet1_ohm", "sheet2_ohm", "pitch_um")


@pytest.mark.parametrize(
    "kwargs, options",
    [
        ({"power_w": 0.25, "tcr1_ppm": 100.0}, ["--power", "250", "--tcr1", "100"]),
        ({"current_a": 0.005, "tcr1_ppm": -200.0, "ambient_c": 70.0}, ["--current", "5", "--tcr1", "-200", "--ambient", "70"]),
    ],
)
def test_heat_is_the_clis(examples, tmp_path, cli, kwargs, options):
    path = examples / "heater.kvt"
    a = karvento.Arrangement.read(path)
    h = karvento.heat(a, **kwargs)
    doc = cli("heat", path, *options, "--temperature", tmp_path / "t.csv")
    got = plain(h)
    del got["temperature_c"]
    assert got == without(doc, *HEAD)
    t = h.temperature_c
    assert t.shape == (a.rows, a.columns) and not t.flags.writeable and not t.flags.owndata
    with open(tmp_path / "t.csv", newline="") as f:
        for row in csv.DictReader(f):
            assert t[a.rows - 1 - int(row["y"]), int(row["x"])] == pytest.approx(float(row["t_c"]), rel=1e-15)
    assert t.max() == h.t_max_c


def test_heat_refuses_runaway_and_bad_inputs(examples):
    a = karvento.Arrangement.read(examples / "heater.kvt")
    with pytest.raises(karvento.RefusedError, match="runaway"):
        karvento.heat(a, current_a=1.0, tcr1_ppm=3500.0)
    with pytest.raises(ValueError, match="one drive"):
        karvento.heat(a)
    with pytest.raises(ValueError):
        karvento.heat(a, power_w=0.1, substrate_k_w_per_mk=-1.0)
