#!/usr/bin/env bash
# The end-to-end benchmark: builds the linux preset's programs (and, with --wine or --windows, the
# windows preset's vemox-convert), generates (or reuses) 1 GiB exports of each kind under
# build/bench-data/, and prints the table of cat, wc -l and vemox-convert.
#   bash bench/run_bench.sh [SIZE_MB] [more options of bench/run_bench.py, e.g. --runs 7 --seed 2 --wine]
set -euo pipefail
cd "$(dirname "$0")/.."

size=1024
if [[ $# -gt 0 && $1 != -* ]]; then size=$1; shift; fi

windows=false
for argument in "$@"; do
  case $argument in --wine | --windows | --windows=*) windows=true ;; esac
done

bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target vemox-bench-gen vemox-bench-measure vemox-bench-convert vemox-convert
if $windows; then
  source scripts/wine-env.sh
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target vemox-convert
fi

exec python3 bench/run_bench.py --size-mb "$size" "$@"
