#!/usr/bin/env bash
# Installs what is missing and builds one target of the release build in
# build/release, with neither tests nor benchmarks.
#   scripts/build-release.sh TARGET
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DMARBLEFALL_BUILD_TESTS=OFF -DMARBLEFALL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "$1"
