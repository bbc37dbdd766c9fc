#!/usr/bin/env bash
# The whole test suite, from a fresh clone: installs what is missing, then builds and runs the native
# tests, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build
# under Wine. Exits non-zero when any step fails.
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

run_preset linux
run_preset asan
run_preset windows
echo "=== all test suites passed"
