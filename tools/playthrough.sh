#!/usr/bin/env bash
# Plays the game under a virtual display with the pointer and keyboard, as
# a person would, and saves a screenshot of every screen.
#   tools/playthrough.sh [game folder] [screenshot folder]
# The game folder holds the program and data.dat (default: the release
# build that scripts/run.sh makes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/game}
out=${2:-$root/playthrough}
"$root/scripts/setup.sh"
exec xvfb-run -a -s "-screen 0 800x600x24" python3 "$root/tools/playthrough.py" "$game" "$out"
