# SPDX-License-Identifier: GPL-3.0-or-later
"""The worked example of docs/python.md runs and gives a sensible table."""

import os
import subprocess
import sys

from conftest import ROOT


def test_the_meander_sweep_runs():
    done = subprocess.run([sys.executable, str(ROOT / "examples" / "python" / "meander_sweep.py")],
                          capture_output=True, text=True, env=dict(os.environ), timeout=300)
    assert done.returncode == 0, done.stderr
    rows = [line.split() for line in done.stdout.splitlines()[1:]]
    table = {(int(w), int(n)): (float(r), float(peak), float(hot)) for w, n, r, peak, hot in rows}
    assert sorted(table) == [(1, 2), (1, 3), (1, 4), (2, 2), (2, 3), (2, 4)]
    for (w, n), (r, peak, hot) in table.items():
        assert hot > r > 0 and peak > 0
        if n > 2:
            assert r > table[(w, n - 1)][0]
        # Twice as wide and as far apart: about half the squares.
        if w == 2:
            assert 1.9 < table[(1, n)][0] / r < 2.1


def test_the_packages_help_example_runs(monkeypatch):
    import karvento

    doc = karvento.__doc__
    code = "\n".join(line[4:] for line in doc.splitlines() if line.startswith("    "))
    assert "karvento.solve(a)" in code
    monkeypatch.chdir(ROOT)
    exec(compile(code, "karvento.__doc__", "exec"), {})


def test_the_readme_shows_the_helps_example():
    import karvento

    readme = (ROOT / "README.md").read_text()
    block = readme.split("## Python: the `karvento` package", 1)[1].split("```python\n", 1)[1].split("```", 1)[0]
    code = "\n".join(line[4:] for line in karvento.__doc__.splitlines() if line.startswith("    ")).strip()
    assert block.strip() == code
