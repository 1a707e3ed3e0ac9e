#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, the
# server's on SQLite and on a throwaway PostgreSQL cluster.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$root/scripts/postgresql.sh" run ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
