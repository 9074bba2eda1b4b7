#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` puts the programs, the examples, the README, the JSON
# schema and the bash completion into a prefix.
# usage: install_test.sh BUILD_DIR WITH_GUI(ON|OFF)
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/karvento-solve" || { echo "no bin/karvento-solve"; exit 1; }
test -x "$prefix/bin/karvento-cli" || { echo "no bin/karvento-cli"; exit 1; }
test -f "$prefix/share/karvento/karvento-cli.schema.json" || { echo "no JSON schema"; exit 1; }
# The completion, where bash-completion looks for it by the command's name,
# loads in a bare bash and registers each program.
for program in karvento-cli karvento-solve; do
    completion=$prefix/share/bash-completion/completions/$program
    test -f "$completion" || { echo "no completion for $program"; exit 1; }
    bash --norc --noprofile -c "source '$completion' && complete -p $program" >/dev/null ||
        { echo "the completion does not register $program"; exit 1; }
done
if [ "$2" = ON ]; then test -x "$prefix/bin/karvento" || { echo "no bin/karvento"; exit 1; }; fi
test -f "$prefix/share/karvento/examples/trim.kvt" || { echo "no examples"; exit 1; }
test -f "$prefix/share/doc/karvento/README.md" || { echo "no README"; exit 1; }
"$prefix/bin/karvento-solve" "$prefix/share/karvento/examples/strip.kvt" >/dev/null
"$prefix/bin/karvento-cli" solve "$prefix/share/karvento/examples/strip.kvt" --json - >/dev/null
if [ "$2" = ON ]; then
    # The installed program finds its picture module.
    "$prefix/bin/karvento-solve" "$prefix/share/karvento/examples/strip.kvt" --png "$prefix/strip.png" >/dev/null
    test -s "$prefix/strip.png" || { echo "no picture from the installed program"; exit 1; }
    "$prefix/bin/karvento-cli" density "$prefix/share/karvento/examples/strip.kvt" --png "$prefix/density.png" >/dev/null
    test -s "$prefix/density.png" || { echo "no picture from the installed karvento-cli"; exit 1; }
fi
# The Python package, where Debian's python3 finds it in a user prefix
# (~/.local) without PYTHONPATH.
for package in "$prefix"/lib/python3*/site-packages/karvento; do
    [ -d "$package" ] || continue
    (cd / && PYTHONUSERBASE="$prefix" PYTHONPATH= /usr/bin/python3 -c 'import karvento, sys
a = karvento.Arrangement.read(sys.argv[1])
assert karvento.solve(a).r_ohm > 0' "$prefix/share/karvento/examples/strip.kvt") ||
        { echo "the installed karvento package does not import"; exit 1; }
done
echo "install: ok"
