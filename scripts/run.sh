#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the folder
# that holds the program and its data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DMARBLEFALL_BUILD_TESTS=OFF -DMARBLEFALL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target marblefall
cd "$build/game"
exec ./marblefall "$@"
