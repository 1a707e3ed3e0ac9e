#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the folder
# that holds the program and its data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/build-release.sh" marblefall
cd "$root/build/release/game"
exec ./marblefall "$@"
