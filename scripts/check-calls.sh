#!/usr/bin/env bash
# Fails on calls this project never uses: unbounded string writes and
# reads (sprintf, vsprintf, strcpy, strcat, gets) anywhere, and atoi, atol
# or atof, which cannot report a bad number, outside the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
sources=(--include='*.cpp' --include='*.h' --include='*.c')
if grep -rnE '\b(sprintf|vsprintf|strcpy|strcat|gets)[[:space:]]*\(' "${sources[@]}" source server tools tests bench; then
  status=1
fi
if grep -rnE '\bato(i|l|ll|f)[[:space:]]*\(' "${sources[@]}" source server tools; then
  status=1
fi
if [[ $status -ne 0 ]]; then
  echo "check-calls: the calls above are not used in this project (see HACKING.md)" >&2
fi
exit $status
