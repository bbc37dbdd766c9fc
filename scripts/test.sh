#!/usr/bin/env bash
# The whole test suite, from a fresh clone: installs what is missing, checks the code's style
# (clang-format, clang-tidy), then builds and runs the native tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the reading and the engine's tests under
# ThreadSanitizer, the Windows build under Wine, and a short run of every fuzz target. Exits non-zero
# when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's time, printed as it ends and once more at the end, so that a slow stage shows.
stage_times=()
stage() {
  local name=$1
  shift
  echo "=== ${name}"
  local start=${SECONDS}
  "$@"
  local line
  line=$(printf '%-40s %4d s' "${name}" $((SECONDS - start)))
  stage_times+=("${line}")
  echo "=== ${line}"
}

stage "setup" bash scripts/setup.sh
source scripts/wine-env.sh

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

run_preset() {
  stage "$1: configure, build" build_preset "$1"
  stage "$1: test" ctest --preset "$1"
}

stage "style: clang-format and clang-tidy" bash scripts/check_style.sh

run_preset linux
run_preset asan
run_preset tsan
run_preset windows
# The converter page (preset web): the engine's in-memory tests under Node, the page in headless Chromium.
run_preset web

# A smoke run: long enough to catch a crash that the seeds are close to, two targets at a time.
stage "fuzz: configure, build" build_preset fuzz
stage "fuzz: about 30 s per target" env VEMOX_FUZZ_JOBS=2 bash scripts/fuzz.sh 30

printf '%s\n' "${stage_times[@]}"
echo "=== all test suites passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
