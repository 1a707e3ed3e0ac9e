#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz, one after the other, each over its
# corpus in build/sanitize/fuzz/corpus/<target>, the inputs that once broke
# it (tests/fuzz/seeds/<target>) and the valid files the tests make. A
# finding stops the run and is kept in build/sanitize/fuzz/findings.
#   scripts/fuzz.sh                   every target for 60 seconds
#   scripts/fuzz.sh all 20            every target for 20 seconds
#   scripts/fuzz.sh sprite 600        one target for ten minutes
#   scripts/fuzz.sh arcx 60 -jobs=1   further arguments go to libFuzzer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/sanitize"
target=${1:-all}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))

"$root/scripts/sanitize.sh" --build
export UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt"
# The targets' scratch files, written for every input, are kept in memory.
[[ -d /dev/shm && -w /dev/shm ]] && export TEST_TMPDIR=/dev/shm/
made="$build/fuzz/made-seeds"
if [[ ! -d "$made" ]]; then
  echo "fuzz: running the tests once for the valid files they make"
  mkdir -p "$made"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MARBLEFALL_FUZZ_SEEDS="$made" \
    ctest --test-dir "$build" --parallel "$(nproc)" >/dev/null || true
fi

targets=()
if [[ "$target" == all ]]; then
  for source in "$root"/tests/fuzz/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
else
  targets=("$target")
fi

mkdir -p "$build/fuzz/findings"
for name in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$name"
  [[ -x "$program" ]] || { echo "fuzz: no target $name" >&2; exit 1; }
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  for folder in "$root/tests/fuzz/seeds/$name" "$made/$name"; do
    [[ -d "$folder" ]] && seeds+=("$folder")
  done
  echo "fuzz: $name for ${seconds}s"
  # Standard output and error of the target are closed: the readers' own
  # warnings would drown libFuzzer's, which it keeps.
  (cd "$build/fuzz" && "$program" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/findings/$name-" "$@" "$corpus" "${seeds[@]}")
done
