#!/usr/bin/env bash
# Fails on what this project's code never does (HACKING.md):
# - unbounded string writes and reads (sprintf, vsprintf, strcpy, strcat,
#   gets) anywhere, and atoi, atol or atof, which cannot report a bad
#   number, outside the tests;
# - POSIX headers and calls in source/ outside source/platform/, which is
#   where the game and the engine reach the operating system;
# - includes that break the layers: platform includes nothing of ours,
#   the engine's base (the value types and leaf helpers) only itself and
#   platform, its files only those and themselves, the toolkit only the
#   engine's leaf helpers, the tile-map reader only the base and the
#   toolkit, nothing below the game includes it, only the engine's toolkit
#   wrappers include widgets, only kaMap includes the tile-map reader, the
#   board's rules include nothing of the game, the round's session neither
#   the menus nor the application, and the highscore server nothing of the
#   game.
# Each finding is printed as file:line: text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0
sources=(--include='*.cpp' --include='*.h' --include='*.c')

fail() {
  echo "check-calls: $1" >&2
  status=1
}

# Prints every line of the files whose code (comments left out) matches.
code_matching() {
  local pattern=$1
  shift
  [[ $# -eq 0 ]] && return 0
  perl -ne 'BEGIN { $p = shift } s{//.*}{}; print "$ARGV:$.: $_" if /$p/; close ARGV if eof' "$pattern" "$@"
}

# Prints every include line of the files that names none of the allowed
# prefixes.
includes_outside() {
  local allowed=$1
  shift
  [[ $# -eq 0 ]] && return 0
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$@" | grep -vE "#[[:space:]]*include[[:space:]]+\"($allowed)" || true
}

found=$(grep -rnE '\b(sprintf|vsprintf|strcpy|strcat|gets)[[:space:]]*\(' "${sources[@]}" source server tools tests bench || true)
[[ -n "$found" ]] && { echo "$found"; fail "unbounded string calls above"; }
found=$(grep -rnE '\bato(i|l|ll|f)[[:space:]]*\(' "${sources[@]}" source server tools || true)
[[ -n "$found" ]] && { echo "$found"; fail "ato* calls above cannot report a bad number"; }

mapfile -t outside_platform < <(find source -path source/platform -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
found=$(code_matching '#\s*include\s*<(unistd|strings|dirent|fcntl|pthread|dlfcn|pwd|termios|poll|sys/[a-z_]+)\.h>|#\s*include\s*<X11/' \
  "${outside_platform[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "POSIX headers above belong in source/platform/"; }
found=$(code_matching '\b(realpath|setenv|unsetenv|putenv|rename|opendir|readdir|closedir|mkdir|rmdir|stat|lstat|fstat|unlink|access|chdir|getcwd|usleep|nanosleep|strcasecmp|strncasecmp|fork|popen|readlink|symlink)\s*\(' \
  "${outside_platform[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "POSIX calls above belong in source/platform/"; }

mapfile -t files < <(find source/platform -name '*.cpp' -o -name '*.h' | sort)
found=$(includes_outside 'platform/' "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "source/platform/ includes nothing of ours outside it"; }

# The base and files layers of source/engine/ are the classes that
# CMakeLists.txt lists for tessera_base and tessera_files.
layer_classes() {
  perl -0ne 'print join("|", split(" ", $1)) if /set\('"$1"'\s+([^)]*)\)/' CMakeLists.txt
}
base=$(layer_classes TESSERA_BASE)
base_and_files="$base|$(layer_classes TESSERA_FILES)"
mapfile -t files < <(find source/engine -regextype posix-extended -regex "source/engine/($base)\.(cpp|h)" | sort)
found=$(includes_outside "platform/|engine/($base)\.h\"" "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "the engine's base includes only itself and platform"; }
mapfile -t files < <(find source/engine -regextype posix-extended -regex "source/engine/($base_and_files)\.(cpp|h)" | sort)
found=$(includes_outside "platform/|engine/($base_and_files)\.h\"" "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "the engine's files include only themselves, the base and platform"; }

mapfile -t files < <(find source/tilemap -name '*.cpp' -o -name '*.h' | sort)
found=$(includes_outside "tilemap/|oldgui/|engine/($base)\.h\"" "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "the tile-map reader takes only the base and the toolkit"; }

mapfile -t files < <(find source/oldgui -name '*.cpp' -o -name '*.h' | sort)
found=$(includes_outside 'oldgui/|engine/(kaError|kaString|kaRefPtr|kaAssetSource|kaMathRandom|kaMath)\.h' "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "the toolkit takes only the engine's leaf helpers"; }

mapfile -t files < <(find source/engine source/oldgui source/tilemap source/platform -name '*.cpp' -o -name '*.h' | sort)
found=$(grep -HnE '#[[:space:]]*include[[:space:]]+"(game|board)/' "${files[@]}" || true)
[[ -n "$found" ]] && { echo "$found"; fail "nothing below the game and its board includes them"; }

mapfile -t files < <(find source/engine \( -name '*.cpp' -o -name '*.h' \) \
  ! -name 'kaGui*' ! -name 'kaMenu*' ! -name 'kaMessageBox*' ! -name 'kaStatusObject*' | sort)
found=$(grep -HnE '#[[:space:]]*include[[:space:]]+"oldgui/' "${files[@]}" | grep -v '"oldgui/Exception.h"' || true)
[[ -n "$found" ]] && { echo "$found"; fail "only the engine's toolkit wrappers include widgets"; }

mapfile -t files < <(find source/engine \( -name '*.cpp' -o -name '*.h' \) ! -name 'kaMap.*' | sort)
found=$(grep -HnE '#[[:space:]]*include[[:space:]]+"tilemap/' "${files[@]}" || true)
[[ -n "$found" ]] && { echo "$found"; fail "only kaMap includes the tile-map reader"; }

mapfile -t files < <(find source/board -name '*.cpp' -o -name '*.h' | sort)
found=$(includes_outside 'board/|engine/|platform/' "${files[@]}")
[[ -n "$found" ]] && { echo "$found"; fail "the board's rules take only the engine and the platform, never the game"; }

mapfile -t files < <(find source/game -maxdepth 1 -name 'RoundSession*' | sort)
found=$(grep -HnE '#[[:space:]]*include[[:space:]]+"game/(menu/|GameApplication\.h)' "${files[@]}" || true)
[[ -n "$found" ]] && { echo "$found"; fail "the round's session includes neither the menus nor the application"; }

mapfile -t files < <(find server -name '*.cpp' -o -name '*.h' | sort)
found=$(grep -HnE '#[[:space:]]*include[[:space:]]+"(game|oldgui)/' "${files[@]}" || true)
[[ -n "$found" ]] && { echo "$found"; fail "the highscore server takes the board's rules, never the game"; }

exit $status
