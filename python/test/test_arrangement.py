# SPDX-License-Identifier: GPL-3.0-or-later
"""karvento.Arrangement: files, arrays and pickles."""

import pickle

import numpy as np
import pytest

import karvento

DIVIDER_ROWS = ["......", ".+11-.", ".+12-.", "......"]


def test_read_gives_the_files_grid_and_settings(examples, cli):
    a = karvento.Arrangement.read(examples / "divider.kvt")
    head = cli("solve", examples / "divider.kvt")
    assert (a.columns, a.rows) == (head["columns"], head["rows"])
    assert (a.sheet1_ohm, a.sheet2_ohm, a.pitch_um) == (head["sheet1_ohm"], head["sheet2_ohm"], head["pitch_um"])
    assert a.terminals == ["+", "-", "A", "B"]
    lines = [l for l in (examples / "divider.kvt").read_text().splitlines() if l and l[0] in ".+-12ABCDEFGH"]
    assert ["".join(row) for row in a.characters] == lines


@pytest.mark.parametrize(
    "cells",
    [
        np.array([list(r) for r in DIVIDER_ROWS]),                                 # str characters
        np.array([list(r) for r in DIVIDER_ROWS], dtype="S1"),                     # bytes
        np.array([[ord(c) for c in r] for r in DIVIDER_ROWS]),                     # character codes
        np.array([[karvento.MATERIALS.index(c) for c in r] for r in DIVIDER_ROWS], dtype=np.uint8),  # material codes
    ],
)
def test_from_array_reads_characters_and_codes_alike(cells):
    a = karvento.Arrangement.from_array(cells, pitch_um=50.0, sheet1_ohm=100.0, sheet2_ohm=1000.0)
    expected = karvento.Arrangement.from_text("pitch 50\nsheet1 100\nsheet2 1000\n" + "\n".join(DIVIDER_ROWS) + "\n")
    assert a == expected
    assert "".join(karvento.MATERIALS[c] for c in a.cells[1]) == DIVIDER_ROWS[1]


def test_cells_is_a_read_only_view_that_keeps_its_arrangement():
    cells = karvento.Arrangement.from_text("\n".join(DIVIDER_ROWS)).cells
    assert not cells.flags.owndata and not cells.flags.writeable
    assert isinstance(cells.base, karvento.Arrangement)
    import gc

    gc.collect()
    assert "".join(karvento.MATERIALS[c] for c in cells[2]) == DIVIDER_ROWS[2]
    with pytest.raises(ValueError):
        cells[0, 0] = 1


@pytest.mark.parametrize(
    "cells, kwargs, words",
    [
        (np.array([["+", "x", "-"]]), {}, "no cell"),
        (np.array([1, 2, 3]), {}, "2-D"),
        (np.zeros((0, 3), dtype=np.uint8), {}, "no cell"),
        (np.array([[1, 3, 2]]), {"pitch_um": 0.0}, "pitch_um"),
        (np.array([[1, 3, 2]]), {"sheet1_ohm": -1.0}, "sheet1"),
        (np.array([[1, 3, 2]]), {"sheet1_ohm": 1.0, "sheet2_ohm": 1e7}, ""),
        (np.array([[1.0, 3.0, 2.0]]), {}, "characters"),
    ],
)
def test_from_array_refuses_what_a_file_may_not_hold(cells, kwargs, words):
    with pytest.raises(ValueError, match=words):
        karvento.Arrangement.from_array(cells, **kwargs)


def test_write_then_read_gives_the_same_arrangement(tmp_path, examples):
    a = karvento.Arrangement.read(examples / "meander.kvt")
    a.write(tmp_path / "copy.kvt")
    assert karvento.Arrangement.read(tmp_path / "copy.kvt") == a


def test_a_failed_write_raises_oserror_and_leaves_no_file(tmp_path):
    a = karvento.Arrangement.from_text("+1-\n")
    with pytest.raises(OSError):
        a.write(tmp_path / "missing" / "a.kvt")
    with pytest.raises(OSError):
        a.write("/dev/full")
    assert not (tmp_path / "missing").exists()


def test_reading_a_missing_or_malformed_file(tmp_path):
    with pytest.raises(FileNotFoundError):
        karvento.Arrangement.read(tmp_path / "none.kvt")
    (tmp_path / "bad.kvt").write_text("+1x-\n")
    with pytest.raises(ValueError, match=r"bad.kvt:1:3"):
        karvento.Arrangement.read(tmp_path / "bad.kvt")


def test_an_arrangement_pickles_to_its_file_text(examples):
    a = karvento.Arrangement.read(examples / "divider.kvt")
    data = pickle.dumps(a)
    assert a.text.encode() in data
    assert pickle.loads(data) == a
