#!/usr/bin/env bash
# Takes the screenshot gallery: each screen opened directly in a 540x960 window under Xvfb, from a
# fresh data folder with a fixed seed, written as OUT_DIR/<screen>.png. Builds nothing.
#   scripts/screenshots.sh OUT_DIR [PROGRAM] [SCREEN...]
# PROGRAM defaults to build/release/src/app/munchdash; SCREEN defaults to the whole gallery.
# The same program, seed and screens give the same pictures: the opened screen's clock follows the
# ticks, and Mesa draws in software whatever the machine's GPU.
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
    sed -n '2,7s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
out=$1
program=${2:-build/release/src/app/munchdash}
shift $(($# >= 2 ? 2 : 1))
screens=("$@")
if [[ ${#screens[@]} -eq 0 ]]; then
    screens=(menu run super battle slap boss-windup boss-turn flight landing victory bonus-jump bonus-landing
             prize defeat lose chest surprise bonus-gift shop ad inspector)
fi
seed=1

if [[ ! -x $program ]]; then
    echo "screenshots: no program at $program (build it with: cmake --preset release && cmake --build --preset release)" >&2
    exit 1
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/munchdash-screens.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1

failed=()
for screen in "${screens[@]}"; do
    data="$work/$screen"
    shot="$out/$screen.png"
    rm -f "$shot"
    # One tick after the opener has brought the screen to its moment. -a finds a free display, but
    # another xvfb-run starting at the same moment may take it first: a second try then succeeds.
    taken=false
    for _ in 1 2 3; do
        rm -rf "$data" && mkdir -p "$data"
        if xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" \
            "$program" --screen "$screen" --frames 1 --seed "$seed" --data-dir "$data" --screenshot "$shot" \
            --log-level off >"$work/$screen.log" 2>&1 && [[ -s $shot ]]; then
            taken=true
            break
        fi
    done
    if $taken; then
        echo "$shot"
    else
        echo "screenshots: $screen failed:" >&2
        sed 's/^/  /' "$work/$screen.log" >&2
        failed+=("$screen")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "screenshots: ${#failed[@]} of ${#screens[@]} failed: ${failed[*]}" >&2
    exit 1
fi
