#!/usr/bin/env bash
# Shows the game on a large virtual desktop under openbox: the window it
# opens at, 1x, 1.5x and 2x, maximised and full screen, each checked, with
# clicks into a round and a swap, and screenshots of each.
#   tools/screen-walk.sh [game folder] [screenshot folder] [WxH]
# The game folder defaults to build/test/game (scripts/test.sh builds it),
# the desktop to 1920x1080. Exits non-zero when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
game=${1:-$root/build/test/game}
out=${2:-$root/screen-walk}
display=${3:-1920x1080}
exec xvfb-run -a -s "-screen 0 ${display}x24" python3 "$root/tools/screen_walk.py" "$game" "$out" "$display"
