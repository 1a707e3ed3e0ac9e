#!/usr/bin/env bash
# Installs what is missing, builds the reference highscore server and runs
# it in the foreground until Ctrl+C.
#   scripts/server.sh [--host ADDRESS] [--port PORT] [--db FILE | --db postgresql://...]
#   scripts/server.sh --throwaway-postgresql [--host ADDRESS] [--port PORT]
# Defaults: 127.0.0.1, port 8090 (where the game looks first) and
# marblefall-scores.db in the working folder. --throwaway-postgresql keeps
# the tables in a PostgreSQL cluster made for the run (scripts/postgresql.sh)
# and gone with it, to try the server as it runs on a shared database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/release/server/marblefall-scores"

"$root/scripts/build-release.sh" marblefall-scores >&2
if [[ "${1:-}" == "--throwaway-postgresql" ]]; then
  shift
  exec "$root/scripts/postgresql.sh" run bash -c \
    'exec "$0" --db "${MARBLEFALL_TEST_POSTGRESQL:?no cluster to try on}" "$@"' "$program" "$@"
fi
exec "$program" "$@"
