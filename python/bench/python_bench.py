#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python module's costs on a full-size arrangement (101 x 62 cells):

1. the overhead of karvento.solve() over the C++ call it makes (the exact
   calculation timed inside the module, same process, interleaved; median
   of N), target at most 1 %;
2. two threads solving two different arrangements at once against one after
   the other (the GIL released), target at least 1.8x on 2 idle cores;
3. Ctrl+C during a long refinement: the time from the signal to the
   KeyboardInterrupt (a child process, median and largest of M).

    PYTHONPATH=build/python /usr/bin/python3 python/bench/python_bench.py [N]
"""

import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import threading
import time

import karvento
from karvento import _karvento

ROOT = pathlib.Path(__file__).resolve().parents[2]


def full_size(variant):
    """A full-size body with a notch at column `variant` (two different arrangements)."""
    rows = ["+" + "1" * 99 + "-"] * 62
    rows[30] = "+" + "1" * variant + "." + "1" * (98 - variant) + "-"
    return karvento.Arrangement.from_text("\n".join(rows) + "\n")


def overhead(n):
    a = full_size(40)
    python, cpp, python_cpu, cpp_cpu = [], [], [], []
    for _ in range(n):
        start, start_cpu = time.perf_counter(), time.process_time()
        karvento.solve(a)
        python.append(time.perf_counter() - start)
        python_cpu.append(time.process_time() - start_cpu)
        start_cpu = time.process_time()
        cpp.append(_karvento._exact_seconds(a))
        cpp_cpu.append(time.process_time() - start_cpu)
    m = statistics.median
    return m(python), m(cpp), m(python_cpu), m(cpp_cpu)


def threads(n):
    arrangements = [full_size(30), full_size(70)]
    serial, parallel = [], []
    for _ in range(n):
        start = time.perf_counter()
        for a in arrangements:
            karvento.solve(a)
        serial.append(time.perf_counter() - start)
        workers = [threading.Thread(target=karvento.solve, args=(a,)) for a in arrangements]
        start = time.perf_counter()
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        parallel.append(time.perf_counter() - start)
    return statistics.median(serial), statistics.median(parallel)


CHILD = """
import json, sys, time, karvento
a = karvento.Arrangement.from_text("\\n".join(["+" + "1" * 40 + "-"] * 3 + [".." + "1" * 39 + "-"]) + "\\n")
started = False
def progress(done, total):
    global started
    if done >= 2 and not started:
        started = True
        print("started", flush=True)
try:
    karvento.continuum(a, tolerance=1e-15, progress=progress)
except KeyboardInterrupt:
    print(json.dumps(time.monotonic()), flush=True)
"""


def ctrl_c(m):
    latencies = []
    for _ in range(m):
        child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True)
        assert child.stdout.readline().strip() == "started"
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        latencies.append(json.loads(child.stdout.readline()) - sent)
        child.wait()
    return statistics.median(latencies), max(latencies)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 11
    load = os.getloadavg()[0]
    p, c, pc, cc = overhead(n)
    print(f"solve() on 101 x 62 cells: Python {p * 1e3:.2f} ms, C++ {c * 1e3:.2f} ms, overhead {100 * (p - c) / c:.2f} % "
          f"wall; CPU {pc * 1e3:.2f} ms against {cc * 1e3:.2f} ms, {100 * (pc - cc) / cc:.2f} % (median of {n}, "
          f"load {load:.1f})")
    s, t = threads(n)
    print(f"two arrangements: one after the other {s * 1e3:.1f} ms, two threads at once {t * 1e3:.1f} ms, "
          f"{s / t:.2f}x (median of {n}, load {load:.1f})")
    med, worst = ctrl_c(5)
    print(f"Ctrl+C during a refinement: KeyboardInterrupt after {med * 1e3:.1f} ms (median of 5), at most {worst * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
