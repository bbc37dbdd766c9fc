#!/usr/bin/env bash
# The end-to-end benchmark: builds the linux preset's programs (and, with --wine or --windows, the
# windows preset's vemox-convert), generates (or reuses) an export of each shape under build/bench-data/
# (1 GiB unless SIZE_MB says otherwise; 32 MiB with --quick), and prints the table of cat, wc -l and
# vemox-convert, the verdict of each limit and the headline of the worst shape per format; then the
# conversion from Python beside vemox-convert, and to_dataframe against pandas.read_csv (--no-python: not).
# With --web (or --web-only) it also builds the converter page (preset web) and times it in headless Chromium.
#   bash bench/run_bench.sh [SIZE_MB] [more options of bench/run_bench.py, e.g. --runs 7 --seed 2 --quick]
#   bash bench/run_bench.sh --web-only
set -euo pipefail
cd "$(dirname "$0")/.."

size=()
if [[ $# -gt 0 && $1 != -* ]]; then size=(--size-mb "$1"); shift; fi

windows=false
web=()
arguments=()
for argument in "$@"; do
  case $argument in
    --wine | --windows | --windows=*) windows=true ;;
    # The page that run_bench.py is to time is the one built here.
    --web | --web-only) web=("${argument}") && continue ;;
  esac
  arguments+=("${argument}")
done

bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j2 --target vemox-bench-gen vemox-bench-measure vemox-bench-touch vemox-bench-convert \
  vemox-convert vemox_python_module
if $windows; then
  source scripts/wine-env.sh
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j2 --target vemox-convert
fi
if ((${#web[@]} > 0)); then
  cmake --preset web >/dev/null
  cmake --build --preset web --target vemox_web_page
  version=$(sed -n 's/^project(vemox_convert VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  web+=("build/web/vemox-convert-${version}.html")
fi

exec python3 bench/run_bench.py "${size[@]}" "${web[@]}" "${arguments[@]}"
