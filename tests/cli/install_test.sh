#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` puts the programs, the examples and the README into a prefix.
# usage: install_test.sh BUILD_DIR WITH_GUI(ON|OFF)
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/karvento-solve" || { echo "no bin/karvento-solve"; exit 1; }
if [ "$2" = ON ]; then test -x "$prefix/bin/karvento" || { echo "no bin/karvento"; exit 1; }; fi
test -f "$prefix/share/karvento/examples/trim.kvt" || { echo "no examples"; exit 1; }
test -f "$prefix/share/doc/karvento/README.md" || { echo "no README"; exit 1; }
"$prefix/bin/karvento-solve" "$prefix/share/karvento/examples/strip.kvt" >/dev/null
if [ "$2" = ON ]; then
    # The installed program finds its picture module.
    "$prefix/bin/karvento-solve" "$prefix/share/karvento/examples/strip.kvt" --png "$prefix/strip.png" >/dev/null
    test -s "$prefix/strip.png" || { echo "no picture from the installed program"; exit 1; }
fi
echo "install: ok"
