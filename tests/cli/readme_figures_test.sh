#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's figures that are marked as reproducible: every comment
#     <!-- reproduce: COMMAND ARGS... => TEXT -->
# names a command run from the source folder (karvento-cli or karvento-solve,
# the built ones) and a text its standard output must contain, the figure
# beside the comment as the program prints it.
# usage: readme_figures_test.sh README KARVENTO-CLI KARVENTO-SOLVE SOURCE-DIR
set -u
readme=$1
cli=$2
solve=$3
source_dir=$4
failures=0
passes=0
marks=$(grep -o '<!-- reproduce: .* => .* -->' "$readme")
if [ -z "$marks" ]; then
    echo "FAILED: no figure of $readme is marked as reproducible"
    exit 1
fi
while IFS= read -r mark; do
    body=${mark#<!-- reproduce: }
    body=${body% -->}
    command=${body%% => *}
    expected=${body#* => }
    read -r -a words <<<"$command"
    case ${words[0]} in
        karvento-cli) words[0]=$cli ;;
        karvento-solve) words[0]=$solve ;;
        *) echo "FAILED: not a command of this program: $command"; failures=$((failures + 1)); continue ;;
    esac
    output=$(cd "$source_dir" && "${words[@]}" 2>&1)
    if grep -qF -- "$expected" <<<"$output"; then
        passes=$((passes + 1))
    else
        echo "FAILED: $command"
        echo "  the README says: $expected"
        echo "  the program prints:"
        sed 's/^/    /' <<<"$output" | head -20
        failures=$((failures + 1))
    fi
done <<<"$marks"
echo "README figures: $passes reproduced, $failures not"
test "$failures" -eq 0
