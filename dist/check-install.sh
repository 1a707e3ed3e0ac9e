#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, validates the menu entry, the
# metadata and the manual page, and runs the installed program from another
# folder: --version, --help, an unknown option, a start without a display
# and a headless start, checking where the save file goes.
# Usage: check-install.sh BUILD PREFIX BINDIR DATADIR MANDIR APP_ID
set -euo pipefail
build=$1 prefix=$2 bindir=$3 datadir=$4 mandir=$5 id=$6

scratch=$(mktemp -d)
game_pid=
cleanup() {
  if [[ -n "$game_pid" ]]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
root="$scratch/root$prefix"
program="$root/$bindir/marblefall"
data="$root/$datadir/marblefall/data.dat"
[[ -x "$program" ]] || fail "no program at $program"
[[ -f "$data" ]] || fail "no data archive at $data"
for size in 32 64 128 256; do
  icon="$root/$datadir/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f "$icon" ]] || fail "no $size pixel icon"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done
# The window's icon and the installed ones are one marble.
unzip -p "$data" data/icon.png | cmp -s - "$root/$datadir/icons/hicolor/64x64/apps/$id.png" ||
  fail "the window's icon is not the installed 64 pixel icon"

desktop-file-validate "$root/$datadir/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/$datadir/metainfo/$id.metainfo.xml"
manpage="$root/$mandir/man6/marblefall.6"
warnings=$(groff -man -ww -z "$manpage" 2>&1)
[[ -z "$warnings" ]] || fail "manual page: $warnings"

elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere" "$scratch/home"
cd "$elsewhere"
# Nothing here may reach the real home folder.
export HOME="$scratch/home"
unset XDG_DATA_HOME

version=$("$program" --version)
[[ "$version" == "Marblefall "* ]] || fail "--version said: $version"
"$program" --help | grep -q -- "--windowed" || fail "--help does not list --windowed"
status=0
"$program" --no-such-option >/dev/null 2>"$scratch/usage.txt" || status=$?
[[ $status -eq 2 ]] || fail "an unknown option ended with $status, not 2"
grep -q "^Usage: " "$scratch/usage.txt" || fail "an unknown option printed no usage on standard error"

# Without a display: a clear word and a non-zero end, after the first save
# went to the XDG folder given.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$scratch/xdg" \
  "$program" >/dev/null 2>"$scratch/nodisplay.txt" || status=$?
[[ $status -ne 0 ]] || fail "started without a display"
grep -q "^Marblefall: no display could be opened" "$scratch/nodisplay.txt" ||
  fail "without a display it said: $(cat "$scratch/nodisplay.txt")"
[[ -f "$scratch/xdg/marblefall/Marblefall.dat" ]] || fail "no save file in \$XDG_DATA_HOME/marblefall"
[[ ! -e "$elsewhere/Marblefall.dat" ]] || fail "the save file went to the working folder"
[[ ! -e "$HOME/.local" ]] || fail "the save went to the home folder although XDG_DATA_HOME was set"

# Headless and without XDG_DATA_HOME: the save goes to ~/.local/share, and
# a SIGTERM ends the game in its own order.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --windowed >"$scratch/out.txt" 2>&1 &
game_pid=$!
for _ in $(seq 200); do
  grep -q -- "- SDL initialized" "$scratch/out.txt" && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q -- "- SDL initialized" "$scratch/out.txt" || fail "the headless game did not start: $(cat "$scratch/out.txt")"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
[[ $status -eq 0 ]] || fail "the game ended with $status on SIGTERM: $(cat "$scratch/out.txt")"
[[ -f "$HOME/.local/share/marblefall/Marblefall.dat" ]] || fail "no save file in ~/.local/share/marblefall"
[[ ! -e "$elsewhere/Marblefall.dat" ]] || fail "the save file went to the working folder"
echo "installed, validated and run from $elsewhere"
