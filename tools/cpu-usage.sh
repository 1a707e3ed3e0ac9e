#!/usr/bin/env bash
# What the game costs in CPU and frames a second on the title, the main
# menu and a running round, beside a bare SDL program that shows an
# 800 x 600 x 16 screen at 60 frames a second, under one virtual display.
#   tools/cpu-usage.sh [build folder] [--runs N] [--seconds S] [--variants] [--out DIR]
# The build folder defaults to build/test (scripts/test.sh makes it); the
# game, the bare program and the frame counter are built there first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
if [[ $# -gt 0 && "$1" != --* ]]; then
  build=$(cd "$1" && pwd)
  shift
fi
"$root/scripts/setup.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" \
  --target marblefall marblefall_bare_display marblefall_frame_counter >/dev/null
exec xvfb-run -a -s "-screen 0 800x600x24" python3 "$root/tools/cpu_usage.py" "$build" "$@"
