#!/usr/bin/env bash
# Plays the game under a virtual display with the pointer and keyboard, as
# a person would, and saves a screenshot of every screen.
#   tools/playthrough.sh [game folder] [screenshot folder]
#   tools/playthrough.sh online [build folder] [screenshot folder]
#   tools/playthrough.sh languages [game folder] [screenshot folder] [language...]
# The first walks every screen; "online" plays the online highscores
# against a marblefall-scores server that it starts and stops; "languages"
# walks the main screens in every language. The folders default to the
# release build that scripts/run.sh makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [[ "${1:-}" == "online" ]]; then
  build=${2:-$root/build/release}
  out=${3:-$root/playthrough-online}
  exec xvfb-run -a -s "-screen 0 800x600x24" python3 "$root/tools/playthrough_online.py" \
    "$build/game" "$build/server/marblefall-scores" "$out"
fi
if [[ "${1:-}" == "languages" ]]; then
  game=${2:-$root/build/release/game}
  out=${3:-$root/playthrough-languages}
  exec xvfb-run -a -s "-screen 0 800x600x24" python3 "$root/tools/languages_walk.py" "$game" "$out" "${@:4}"
fi
game=${1:-$root/build/release/game}
out=${2:-$root/playthrough}
exec xvfb-run -a -s "-screen 0 800x600x24" python3 "$root/tools/playthrough.py" "$game" "$out"
