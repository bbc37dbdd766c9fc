#!/usr/bin/env bash
# The whole test suite, from a fresh clone: installs what is missing, then builds and runs the native
# tests, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the reading and the
# engine's tests under ThreadSanitizer, the Windows build under Wine, the converter page in browsers and
# a short run of every fuzz target, and checks the code's style (clang-format, clang-tidy). Exits
# non-zero when any step fails; prints each stage's time at the end.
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

# Stages that run beside the next ones, their output kept until they end (then shown, with their times).
# Should a stage beside them fail, they are ended with the script.
background_pids=()
background_logs=()
in_background() {
  local log
  log=$(mktemp)
  stage "$@" >"${log}" 2>&1 &
  background_pids+=("$!")
  background_logs+=("${log}")
  trap 'for pid in "${background_pids[@]}"; do pkill -P "${pid}" 2>/dev/null || true; done' EXIT
}
wait_background() {
  local status=0 index
  for index in "${!background_pids[@]}"; do
    wait "${background_pids[index]}" || status=$?
    cat "${background_logs[index]}"
    stage_times+=("$(sed -n 's/^=== \(.* s\)$/\1/p' "${background_logs[index]}" | tail -n 1)")
    rm -f "${background_logs[index]}"
  done
  background_pids=()
  background_logs=()
  return "${status}"
}

run_preset linux
run_preset asan
run_preset tsan
stage "fuzz: configure, build" build_preset fuzz
stage "windows: configure, build" build_preset windows
# The converter page (preset web): the engine's in-memory tests under Node, the page in headless Chromium.
stage "web: configure, build" build_preset web
# The Windows tests and the page's tests mostly wait (on Wine and the dialog, on the browsers): the style
# check and the fuzz targets' smoke run go beside them at lower priorities, so that those tests keep
# their pace (the fuzzers' time is fixed; they do less in it). The fuzz run is long enough to catch a
# crash that the seeds are close to, two targets at a time.
in_background "windows: test (beside style, fuzz)" ctest --preset windows
in_background "web: test (beside style, fuzz)" ctest --preset web
in_background "style: clang-format and clang-tidy" nice -n 5 bash scripts/check_style.sh
stage "fuzz: about 30 s per target" nice -n 10 env VEMOX_FUZZ_JOBS=2 bash scripts/fuzz.sh 30
wait_background

printf '%s\n' "${stage_times[@]}"
echo "=== all test suites passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
