#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The SPICE model of `karvento-cli matrix` through ngspice: for every pair
of terminals, one instance of the subcircuit with the second terminal at
ground, 1 A into the first and the other ports open; the operating point's
voltage of the first is R between the two with the others floating, and must
agree with the "resistance" of the JSON to 1e-9 relative.

usage: spice_roundtrip.py KARVENTO-CLI FILE...
"""
import json
import re
import subprocess
import sys
import tempfile


def node(name):
    return {"+": "plus", "-": "minus"}.get(name, name)


def roundtrip(cli, work, path, index):
    stem = f"{work}/model{index}"
    subprocess.run([cli, "matrix", path, "--json", stem + ".json", "--spice", stem + ".cir"],
                   check=True, stdout=subprocess.DEVNULL)
    with open(stem + ".json") as f:
        doc = json.load(f)
    with open(stem + ".cir") as f:
        model = f.read()
    name = re.search(r"^\.subckt (\S+)", model, re.M).group(1)
    terminals = doc["terminals"]
    lines = [f"* every pair of {path}", f".include {stem}.cir"]
    probes = []
    for k, pair in enumerate(doc["resistance"]):
        a, b = pair["a"], pair["b"]
        ports = ["0" if t == b else f"n{k}_{node(t)}" for t in terminals]
        lines.append(f"X{k} {' '.join(ports)} {name}")
        lines.append(f"I{k} 0 n{k}_{node(a)} 1")
        probes.append((f"n{k}_{node(a)}".lower(), pair))
    lines += [".control", "op", "set numdgt=17"]
    lines += [f"print v({p})" for p, _ in probes]
    lines += [".endc", ".end", ""]
    with open(stem + "_run.cir", "w") as f:
        f.write("\n".join(lines))
    out = subprocess.run(["ngspice", "-b", stem + "_run.cir"], capture_output=True, text=True, timeout=120).stdout
    values = dict(re.findall(r"^v\((\S+)\) = (\S+)$", out, re.M))
    failures = 0
    worst = 0.0
    for probe, pair in probes:
        if probe not in values:
            print(f"FAILED: {path}: ngspice printed no v({probe})\n{out}")
            failures += 1
            continue
        spice = float(values[probe])
        expected = pair["r_ohm"]
        relative = abs(spice - expected) / expected
        worst = max(worst, relative)
        if not relative <= 1e-9:
            print(f"FAILED: {path}: R({pair['a']}, {pair['b']}) = {expected} ohm, ngspice {spice} ({relative:.2g} relative)")
            failures += 1
    print(f"{path}: {len(probes)} pairs of {len(terminals)} terminals through ngspice, largest difference {worst:.2g} relative")
    return failures


def main():
    cli, files = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as work:
        failures = sum(roundtrip(cli, work, path, k) for k, path in enumerate(files))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
