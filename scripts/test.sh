#!/usr/bin/env bash
# The whole test suite, from a fresh clone: installs what is missing, checks the code's style
# (clang-format, clang-tidy), then builds and runs the native tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the reading and the engine's tests under
# ThreadSanitizer, the Windows build under Wine, and a short run of every fuzz target. Exits non-zero
# when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
source scripts/wine-env.sh

run_preset() {
  local preset=$1
  echo "=== ${preset}: configure, build, test"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
}

echo "=== style: clang-format and clang-tidy"
bash scripts/check_style.sh

run_preset linux
run_preset asan
run_preset tsan
run_preset windows
# The converter page (preset web): the engine's in-memory tests under Node, the page in headless Chromium.
run_preset web

# A smoke run: long enough to catch a crash that the seeds are close to, two targets at a time.
echo "=== fuzz: configure, build, about 30 s per target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
VEMOX_FUZZ_JOBS=2 bash scripts/fuzz.sh 30
echo "=== all test suites passed"
