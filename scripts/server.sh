#!/usr/bin/env bash
# Installs what is missing, builds the reference highscore server and runs
# it in the foreground until Ctrl+C.
#   scripts/server.sh [--host ADDRESS] [--port PORT] [--db FILE]
# Defaults: 127.0.0.1, port 8090 (where the game looks first) and
# marblefall-scores.db in the working folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/build-release.sh" marblefall-scores >&2
exec "$root/build/release/server/marblefall-scores" "$@"
