#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Installs only what is missing and prints nothing when everything is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev libx11-dev libxext-dev
  libminizip-dev zlib1g-dev libtinyxml-dev libcurl4-openssl-dev libvorbis-dev libfreetype-dev zip unzip
  libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql libexpat1-dev libbrotli-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-freefont-ttf
  xvfb xauth imagemagick xdotool openbox wmctrl x11-utils
  desktop-file-utils appstream man-db file
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: installing packages failed" >&2
  exit 1
fi
