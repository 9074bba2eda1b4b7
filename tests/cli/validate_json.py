#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Validates JSON documents against karvento-cli's schema.

usage: validate_json.py SCHEMA [--invalid] FILE...
Each FILE must be valid (or, after --invalid, must be rejected). Prints one
line per document that is not as expected and exits with 1 if there is any.
"""
import json
import sys

import jsonschema


def main(argv):
    schema_path, rest = argv[1], argv[2:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    expect_valid = True
    failures = 0
    for path in rest:
        if path == "--invalid":
            expect_valid = False
            continue
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        if expect_valid and errors:
            failures += 1
            for e in errors:
                print(f"{path}: {'/'.join(map(str, e.path))}: {e.message}")
        elif not expect_valid and not errors:
            failures += 1
            print(f"{path}: accepted, but the schema should reject it")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
