#!/usr/bin/env bash
# The whole test suite, from a fresh clone: installs what is missing, checks the code's style
# (clang-format, clang-tidy), then builds and runs the native tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the reading and the engine's tests under
# ThreadSanitizer, the Windows build under Wine, and a short run of every fuzz target. Exits non-zero
# when any step fails; prints each stage's time at the end.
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

# A stage that runs beside the next ones, its output kept until it ends (then shown, with its time).
# Should a stage beside it fail, it is ended with the script.
background_log=""
background_pid=""
in_background() {
  background_log=$(mktemp)
  stage "$@" >"${background_log}" 2>&1 &
  background_pid=$!
  trap 'if [[ -n ${background_pid} ]]; then pkill -P "${background_pid}" 2>/dev/null || true; fi' EXIT
}
wait_background() {
  local status=0
  wait "${background_pid}" || status=$?
  background_pid=""
  cat "${background_log}"
  stage_times+=("$(sed -n 's/^=== \(.* s\)$/\1/p' "${background_log}" | tail -n 1)")
  rm -f "${background_log}"
  return "${status}"
}

stage "style: clang-format and clang-tidy" bash scripts/check_style.sh

run_preset linux
run_preset asan
run_preset tsan
stage "fuzz: configure, build" build_preset fuzz
stage "windows: configure, build" build_preset windows
# The Windows tests mostly wait on Wine and on the dialog: the fuzz targets' smoke run goes beside them,
# at a lower priority, so that the dialog's test keeps its pace (the fuzzers' time is fixed; they do a
# little less in it). Long enough to catch a crash that the seeds are close to, two targets at a time.
in_background "windows: test (beside the fuzz run)" ctest --preset windows
stage "fuzz: about 30 s per target" nice -n 10 env VEMOX_FUZZ_JOBS=2 bash scripts/fuzz.sh 30
wait_background
# The converter page (preset web): the engine's in-memory tests under Node, the page in headless Chromium.
run_preset web

printf '%s\n' "${stage_times[@]}"
echo "=== all test suites passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
