# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests share: the examples, karvento-cli's JSON as the oracle."""

import json
import os
import pathlib
import subprocess
import types

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def cli_path():
    return os.environ.get("KARVENTO_CLI", str(ROOT / "build" / "src" / "cli" / "karvento-cli"))


@pytest.fixture
def examples():
    return EXAMPLES


@pytest.fixture
def cli(tmp_path):
    """karvento-cli COMMAND ARGS --json: the JSON as a dict (the exit code must be 0)."""

    def run(*args):
        out = tmp_path / "cli.json"
        done = subprocess.run([cli_path(), *map(str, args), "--json", str(out)], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return json.loads(out.read_text())

    return run


@pytest.fixture
def cli_refusal():
    """karvento-cli COMMAND ARGS: the message of the refusal (exit code 1)."""

    def run(command, *args):
        done = subprocess.run([cli_path(), command, *map(str, args)], capture_output=True, text=True)
        assert done.returncode == 1, done.stderr
        prefix = f"karvento-cli {command}: "
        line = done.stderr.splitlines()[-1]
        assert line.startswith(prefix), done.stderr
        return line[len(prefix):]

    return run


def plain(value):
    """A result of the module as plain dicts and lists, as json.loads gives karvento-cli's."""
    if isinstance(value, types.SimpleNamespace):
        return {k: plain(v) for k, v in vars(value).items()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


def without(d, *keys):
    return {k: v for k, v in d.items() if k not in keys}
