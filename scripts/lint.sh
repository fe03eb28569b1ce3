#!/usr/bin/env bash
# Checks the C++ sources: the formatting against .clang-format (nothing is rewritten), then
# clang-tidy with the checks of .clang-tidy over the compile database of a clang build.
#   scripts/lint.sh [--format-only | --tidy-only] [BUILD_DIR]
# BUILD_DIR defaults to build/clang; without a compile database there it is configured with the
# `clang` preset (configuring is enough: clang-tidy compiles each file itself). Exits 1 when
# either check finds something, 2 on a usage error.
set -euo pipefail

format=1
tidy=1
case ${1:-} in
    --format-only) tidy=0; shift ;;
    --tidy-only) format=0; shift ;;
    -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
build=${1:-build/clang}
cd "$(dirname "$0")/.."

for tool in clang-format clang-tidy run-clang-tidy; do
    command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 1; }
done

mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
status=0

if [[ $format -eq 1 ]]; then
    echo "lint: clang-format over ${#files[@]} files"
    if ! clang-format --dry-run --Werror "${files[@]}"; then
        echo "lint: formatting differs from .clang-format (clang-format -i FILE rewrites one)" >&2
        status=1
    fi
fi

if [[ $tidy -eq 1 ]]; then
    if [[ ! -f $build/compile_commands.json ]]; then
        if [[ $build == build/clang ]]; then
            cmake --preset clang >/dev/null
        else
            echo "lint: no compile_commands.json in $build" >&2
            exit 1
        fi
    fi
    echo "lint: clang-tidy over the compile database of $build"
    # Only our own files: the database holds nothing else, and the headers are chosen by
    # HeaderFilterRegex in .clang-tidy.
    if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "^$PWD/(src|tests|bench|tools)/"; then
        echo "lint: clang-tidy found something" >&2
        status=1
    fi
fi

exit $status
