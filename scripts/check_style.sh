#!/usr/bin/env bash
# Style and lint check: clang-format on every C++ file of the repository (.clang-format), then
# clang-tidy (.clang-tidy) on the core's sources: platform/, common/, scan/, reading/, writing/, tsv/, sectioned/, engine/, batch/, cli/, python/
# (not tests, bench, fuzz or the Windows dialog), with the linux preset's flags.
# Changes nothing; exits non-zero on any difference or finding.
#
#   bash scripts/check_style.sh [--format-only | --tidy-only]
set -euo pipefail
cd "$(dirname "$0")/.."

run_format=1
run_tidy=1
case ${1:-} in
  --format-only) run_tidy=0 ;;
  --tidy-only) run_format=0 ;;
  "") ;;
  *) echo "usage: check_style.sh [--format-only | --tidy-only]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
status=0

if ((run_format)); then
  echo "=== clang-format: every C++ file of the repository"
  mapfile -t files < <(git ls-files '*.cpp' '*.cc' '*.h' '*.hpp')
  if clang-format --dry-run --Werror "${files[@]}"; then
    echo "clang-format: ${#files[@]} files, no difference"
  else
    echo "clang-format: differences above (clang-format -i FILE shows the wanted layout)"
    status=1
  fi
fi

if ((run_tidy)); then
  echo "=== clang-tidy: the core's sources"
  # The checks match over every declaration of a compilation, the standard library's too, and that is
  # most of their cost: the core is checked as one compilation per library (the unity sources that CMake
  # generates, which include each library's .cpp files), not one per file. Configuring is enough; each
  # file compiling on its own is the linux build's business.
  folders=(platform common scan reading writing tsv sectioned engine batch cli python)
  build=build/tidy
  cmake --preset linux -B "${build}" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
    -DVEMOX_BUILD_TESTS=OFF -DVEMOX_BUILD_BENCH=OFF >/dev/null
  pattern="^${PWD}/(${build}/)?($(IFS='|'; echo "${folders[*]}"))/"
  mapfile -t sources < <(python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
    "${build}/compile_commands.json" | grep -E "${pattern}")
  log=${build}/clang-tidy.log
  # The configuration is named, as the generated sources lie outside the tree that holds it.
  # Findings are warnings (exit 0); a compilation that does not parse exits non-zero with its errors in
  # the log, and a tool that fails without a word still fails the check.
  tidy_status=0
  printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P 2 clang-tidy -p "${build}" --config-file=.clang-tidy --quiet >"${log}" 2>&1 || tidy_status=$?
  # A header's finding shows once per compilation that includes it: each is listed once. The generated
  # sources' own lines (an #include of a .cpp file) are not findings.
  grep -E '^/.*: (warning|error): ' "${log}" | grep -v "^${PWD}/${build}/" | sed "s|^${PWD}/||" | sort -u >"${log}.findings" || true
  checked=$(grep -hoE '^#include "[^"]+\.cpp"' "${sources[@]}" | wc -l)
  if [[ -s ${log}.findings ]]; then
    cat "${log}.findings"
    echo "--- findings by check:"
    grep -oE "\[[a-z0-9.-]+\]$" "${log}.findings" | sort | uniq -c | sort -rn || true
    echo "clang-tidy: $(wc -l <"${log}.findings") findings in ${checked} files (full output: ${log})"
    status=1
  elif ((tidy_status != 0)); then
    echo "clang-tidy failed (exit ${tidy_status}) with no finding to show: ${log}"
    status=1
  else
    echo "clang-tidy: ${checked} files in ${#sources[@]} compilations, no finding"
  fi
fi

exit "${status}"
