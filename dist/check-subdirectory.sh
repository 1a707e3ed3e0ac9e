#!/usr/bin/env bash
# Configures a small project that adds the game with add_subdirectory from
# another folder, and checks that the program and data.dat would be built
# into one folder of that project's build, the game's own run folder.
# Usage: check-subdirectory.sh SOURCE
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/outer"
cat >"$scratch/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(Outer LANGUAGES C CXX)
add_subdirectory("$source_dir" marblefall)
get_directory_property(archive DIRECTORY "$source_dir/tools" DEFINITION MARBLEFALL_DATA_ARCHIVE)
file(GENERATE OUTPUT "\${CMAKE_BINARY_DIR}/where.txt"
  CONTENT "\$<TARGET_FILE_DIR:marblefall>\n\${archive}\n")
CMAKE
cmake -S "$scratch/outer" -B "$scratch/build" -DMARBLEFALL_BUILD_TESTS=OFF -DMARBLEFALL_BUILD_BENCHMARKS=OFF \
  >"$scratch/configure.txt" 2>&1 || { cat "$scratch/configure.txt" >&2; exit 1; }

program_dir=$(sed -n 1p "$scratch/build/where.txt")
archive=$(sed -n 2p "$scratch/build/where.txt")
expected="$scratch/build/marblefall/game"
if [[ "$program_dir" != "$expected" || "$archive" != "$expected/data.dat" ]]; then
  echo "program in '$program_dir', data archive at '$archive'; both belong in $expected" >&2
  exit 1
fi
echo "program and data.dat side by side in $expected"
