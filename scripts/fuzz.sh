#!/usr/bin/env bash
# Runs each fuzz target for a given time, starting from its committed seeds (fuzz/corpus/<target>/, and
# for the converters the example exports in examples/) and its dictionary (fuzz/dict/), and fails when
# any target finds a crash, a sanitizer report, a leak, a timeout or an out-of-memory. Builds the fuzz
# preset first (nothing to do when it is up to date).
#
#   bash scripts/fuzz.sh [seconds per target, default 30] [target ...]
#   VEMOX_FUZZ_JOBS=2 bash scripts/fuzz.sh 600      # two targets at a time
#
# What a run learns is kept in build/fuzz/work/corpus/<target>/ and reused by the next run; a finding
# is written to build/fuzz/work/findings/<target>/ (run the target on that file to see it again).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
all_targets=(tsv_converter_fuzzer vexo_converter_fuzzer extension_rule_fuzzer observation_name_fuzzer)
targets=("$@")
((${#targets[@]} > 0)) || targets=("${all_targets[@]}")
jobs=${VEMOX_FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

work=build/fuzz/work
mkdir -p "${work}"
# The converter targets create and delete files on every run: a RAM-backed folder keeps that cheap.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/vemox-fuzz.XXXXXX)
else
  scratch=$(mktemp -d "${work}/scratch.XXXXXX")
fi
trap 'rm -rf "${scratch}"' EXIT

options_for() {
  case $1 in
    tsv_converter_fuzzer) echo "-max_len=4096 -dict=fuzz/dict/tsv.dict" ;;
    vexo_converter_fuzzer) echo "-max_len=4096 -dict=fuzz/dict/vexo.dict" ;;
    extension_rule_fuzzer) echo "-max_len=256 -dict=fuzz/dict/extension_rule.dict" ;;
    observation_name_fuzzer) echo "-max_len=1024" ;;
    *) echo "fuzz: unknown target $1" >&2; return 1 ;;
  esac
}

# The example exports are seeds too, for the converter that reads them (cut to -max_len on loading).
example_seeds_for() {
  local extension
  case $1 in
    tsv_converter_fuzzer) extension=tsv ;;
    vexo_converter_fuzzer) extension=vexo ;;
    *) return 0 ;;
  esac
  local seeds=${work}/examples/$1
  rm -rf "${seeds}"
  mkdir -p "${seeds}"
  find examples -name "*.${extension}" -type f -exec cp {} "${seeds}/" \; 2>/dev/null || true
  echo "${seeds}"
}

run_target() {
  local target=$1
  local corpus=${work}/corpus/${target} findings=${work}/findings/${target} log=${work}/${target}.log
  rm -rf "${findings}"
  mkdir -p "${corpus}" "${findings}"
  local seeds=("fuzz/corpus/${target}")
  local examples
  examples=$(example_seeds_for "${target}")
  [[ -n ${examples} ]] && seeds+=("${examples}")
  local options
  options=$(options_for "${target}")
  # shellcheck disable=SC2086 # the options are words on purpose
  if TMPDIR=${scratch} \
     ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
     UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     "build/fuzz/fuzz/${target}" ${options} -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="${findings}/" "${corpus}" "${seeds[@]}" >"${log}" 2>&1; then
    local runs
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "${log}" | grep -Eo '[0-9]+$' || echo "?")
    local coverage
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "${log}" | tail -1 || true)
    echo "fuzz: ${target}: ${seconds} s, ${runs} runs, ${coverage:-no coverage line}, no finding"
  else
    echo "fuzz: ${target}: FINDING (log ${log}; inputs in ${findings}/)"
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written|^ +#[0-9]+ ' "${log}" | head -40 || tail -40 "${log}"
    return 1
  fi
}

echo "=== fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time"
failed=0
running=0
for target in "${targets[@]}"; do
  options_for "${target}" >/dev/null
  if ((jobs > 1)); then
    run_target "${target}" &
    running=$((running + 1))
    if ((running >= jobs)); then
      wait -n || failed=1
      running=$((running - 1))
    fi
  else
    run_target "${target}" || failed=1
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done

if ((failed)); then
  echo "=== fuzz: a target found a problem" >&2
  exit 1
fi
echo "=== fuzz: no finding"
