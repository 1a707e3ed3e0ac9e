#!/usr/bin/env bash
# What the game costs in CPU and frames a second on the title, the main
# menu, the highscore table and a running round, beside a bare SDL program
# that shows an 800 x 600 x 16 screen at 60 frames a second, under one
# virtual display.
#   tools/cpu-usage.sh [build folder] [--runs N] [--seconds S] [--variants] [--out DIR]
#                      [--display WxH] [--scale N|auto|full] [--before GAME FOLDER]
# --display sizes the virtual display (800x600 by default); --scale also
# measures the game scaled, in a window at that scale or full screen, beside
# the bare program scaling the same way and the game at 1x, under openbox;
# --before measures an earlier build's game in the same run.
#   tools/cpu-usage.sh --display 1920x1080 --scale full --before build/before/game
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
display=800x600
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; ++i)); do
  [[ "${arguments[i]}" == --display ]] && display=${arguments[i + 1]:-$display}
  [[ "${arguments[i]}" == --display=* ]] && display=${arguments[i]#--display=}
done
exec xvfb-run -a -s "-screen 0 ${display}x24" python3 "$root/tools/cpu_usage.py" "$build" "$@"
