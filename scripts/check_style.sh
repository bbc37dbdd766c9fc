#!/usr/bin/env bash
# Style and lint check: clang-format on every C++ file of the repository (.clang-format), then
# clang-tidy (.clang-tidy) on the core's sources: platform/, common/, scan/, reading/, writing/, tsv/, sectioned/, engine/, batch/, cli/, python/
# (not tests, bench, fuzz or the Windows dialog), with the compile commands of the linux preset.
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
  # The compile commands, and the folder of links to the header-only libraries that they name.
  cmake --preset linux >/dev/null
  database=build/linux/compile_commands.json
  # The core's sources that the linux build compiles (the Windows-only ones are not in the database).
  mapfile -t sources < <(git ls-files platform common scan reading writing tsv sectioned engine batch cli python | grep -E '\.cpp$' |
    while read -r file; do grep -q -F "\"file\": \"${PWD}/${file}\"" "${database}" && echo "${file}"; done)
  log=build/linux/clang-tidy.log
  if printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P 2 clang-tidy -p build/linux --quiet --warnings-as-errors='*' >"${log}" 2>&1; then
    echo "clang-tidy: ${#sources[@]} files, no finding"
  else
    # A header's finding shows once per file that includes it: each is listed once.
    grep -E '^/.*: (warning|error): ' "${log}" | sed "s|^${PWD}/||" | sort -u >"${log}.findings" || true
    cat "${log}.findings"
    echo "--- findings by check:"
    sed "s/,-warnings-as-errors//" "${log}.findings" | grep -oE "\\[[a-z0-9.-]+\\]$" | sort | uniq -c | sort -rn || true
    echo "clang-tidy: $(wc -l <"${log}.findings") findings in ${#sources[@]} files (full output: ${log})"
    status=1
  fi
fi

exit "${status}"
