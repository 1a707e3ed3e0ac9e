#!/usr/bin/env bash
# Installs what is missing, builds the reference highscore server and runs
# it in the foreground until Ctrl+C.
#   scripts/server.sh [--host ADDRESS] [--port PORT] [--db FILE]
# Defaults: 127.0.0.1, port 8090 (where the game looks first) and
# marblefall-scores.db in the working folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DMARBLEFALL_BUILD_TESTS=OFF -DMARBLEFALL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target marblefall-scores >&2
exec "$build/server/marblefall-scores" "$@"
