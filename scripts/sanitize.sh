#!/usr/bin/env bash
# Builds everything with clang in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer (a finding stops the program), together with
# the fuzz targets, in build/sanitize, and runs every test there, the
# server's on SQLite and on a throwaway PostgreSQL cluster. The tests
# leave the valid files they make in build/sanitize/fuzz/made-seeds, where
# scripts/fuzz.sh takes them as seeds.
#   scripts/sanitize.sh            build and test
#   scripts/sanitize.sh --build    build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sanitize"

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DMARBLEFALL_FUZZ=ON -DMARBLEFALL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
[[ "${1:-}" == "--build" ]] && exit 0

seeds="$build/fuzz/made-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MARBLEFALL_FUZZ_SEEDS="$seeds"
export UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt"
"$root/scripts/postgresql.sh" run ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
