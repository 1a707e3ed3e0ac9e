#!/usr/bin/env bash
# A throwaway PostgreSQL cluster in a folder of its own, on 127.0.0.1 and a
# free port, with its socket in that folder too, so that several can run at
# once. Anyone on this machine may connect as postgres without a password:
# for tests and trying things, never for a table that matters.
#   scripts/postgresql.sh start DIR   makes and starts it, prints its address;
#                                     one stopped starts again as it was
#   scripts/postgresql.sh stop DIR    stops it (DIR is left to the caller)
#   scripts/postgresql.sh run COMMAND...
#       runs the command with a cluster in a temporary folder, its address
#       in MARBLEFALL_TEST_POSTGRESQL, then stops the cluster and removes
#       the folder, whatever happened; without a cluster when none could
#       be started, saying so
# As root the cluster runs as the user postgres, which PostgreSQL refuses
# to be run by root for.
set -euo pipefail
# Debian installs the server of its one PostgreSQL version here.
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
command=${1:?start, stop or run}
shift
if [[ "$command" == run ]]; then
  dir=$(mktemp -d)
  self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  trap '"$self" stop "$dir"; rm -rf "$dir"' EXIT
  # Ctrl+C reaches the command too: the cluster goes once the command did.
  trap ':' INT TERM
  if address=$("$self" start "$dir"); then
    export MARBLEFALL_TEST_POSTGRESQL=$address
  else
    echo "postgresql: no cluster could be started; what needs one is skipped" >&2
  fi
  status=0
  "$@" || status=$?
  exit $status
fi
dir=$(cd "${1:?the folder of the cluster}" && pwd)

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$command" in
start)
  if [[ -f "$dir/port" ]]; then
    port=$(cat "$dir/port")
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql://postgres@127.0.0.1:$port/postgres"
    exit 0
  fi
  [[ $(id -u) -eq 0 ]] && chown postgres: "$dir"
  as_owner timeout 60 "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # A port taken by someone else between the pick and the start: another.
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "port = $port"
      echo "unix_socket_directories = '$dir'"
    } >"$dir/settings.conf"
    as_owner cp "$dir/settings.conf" "$dir/data/postgresql.auto.conf"
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      echo "postgresql://postgres@127.0.0.1:$port/postgres"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  [[ -f "$dir/data/postmaster.pid" ]] || exit 0
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null
  ;;
*)
  echo "usage: scripts/postgresql.sh start|stop DIR" >&2
  exit 2
  ;;
esac
