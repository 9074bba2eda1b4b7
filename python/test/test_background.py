# SPDX-License-Identifier: GPL-3.0-or-later
"""Long calls: progress, Ctrl+C, and threads at once."""

import json
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import karvento


def strip(length, width, sheet1="1"):
    rows = ["+" + "1" * length + "-"] * width
    return karvento.Arrangement.from_text(f"sheet1 {sheet1}\n" + "\n".join(rows) + "\n")


def test_progress_is_called_at_most_ten_times_a_second(examples):
    calls = []
    a = karvento.Arrangement.read(examples / "trim.kvt")
    t = karvento.trim(a, cut="serpentine:6,4:up:5:4:7", progress=lambda done, total: calls.append((time.monotonic(), done, total)))
    assert calls, "progress was not called"
    assert all(total == calls[0][2] for _, _, total in calls)
    assert calls[-1][1] == len(t.sweep)
    gaps = np.diff([at for at, _, _ in calls])
    assert np.all(gaps >= 0.1)


def test_an_exception_in_progress_ends_the_call(examples):
    def stop(done, total):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        karvento.continuum(karvento.Arrangement.read(examples / "meander.kvt"), tolerance=1e-9, progress=stop)


CHILD = textwrap.dedent(
    """
    import json, os, sys, time
    import karvento
    a = karvento.Arrangement.from_text("\\n".join(["+" + "1" * 40 + "-"] * 3 + [".." + "1" * 38 + "1-"]) + "\\n")
    out = sys.argv[1]
    started = False
    def progress(done, total):
        global started
        if not started:
            started = True
            print("started", flush=True)
    try:
        result = karvento.continuum(a, tolerance=1e-15, progress=progress)
        with open(out, "w") as f:
            json.dump(result.r_continuum_ohm, f)
        print(json.dumps({"ended": "normally"}), flush=True)
    except KeyboardInterrupt:
        print(json.dumps({"ended": "KeyboardInterrupt", "at": time.monotonic()}), flush=True)
    """
)


def test_ctrl_c_ends_a_long_refinement_with_keyboardinterrupt_and_no_file(tmp_path):
    out = tmp_path / "r.json"
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(out)], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ))
    assert child.stdout.readline().strip() == "started"
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    report = json.loads(child.stdout.readline())
    child.wait(timeout=120)
    assert report["ended"] == "KeyboardInterrupt"
    assert not out.exists()
    # The latency is a benchmark's figure (bench/python_bench.py), not asserted here.
    print(f"Ctrl+C latency {report['at'] - sent:.3f} s")


def test_two_threads_give_what_one_after_the_other_gives(examples):
    arrangements = [karvento.Arrangement.read(examples / n) for n in ("trim.kvt", "thick-film.kvt")]
    serial = [karvento.solve(a) for a in arrangements]
    serial_trim = [karvento.trim(a, cut="plunge:10,4:up:4").sweep for a in arrangements[:1]] * 2
    results = [None, None]
    trims = [None, None]

    def work(k):
        results[k] = karvento.solve(arrangements[k])
        trims[k] = karvento.trim(arrangements[0], cut="plunge:10,4:up:4").sweep

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for s, p in zip(serial, results):
        assert s.r_ohm == p.r_ohm
        assert np.array_equal(s.potentials, p.potentials)
    for s, p in zip(serial_trim, trims):
        assert np.array_equal(s, p)
