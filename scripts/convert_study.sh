#!/usr/bin/env bash
# Converts every export of a study folder on this machine, several at a time: one vemox-convert per
# export, each writing its JSON record and its messages to files of its own, so that records of
# exports converted at the same time cannot interleave. The records are gathered afterwards.
#
#   bash scripts/convert_study.sh [-j JOBS] DIR OUT
#
# DIR is searched for .tsv and .vexo files (any letter case, in subfolders too). OUT receives
#   OUT/observations/   the observation files of all exports (names never collide: the writer picks a
#                       free name, also with several processes writing into the folder at once)
#   OUT/records.jsonl   one JSON record per export, sorted by source path
#   OUT/messages.txt    what each export printed on standard error, under its path
# The program is $VEMOX_CONVERT, or vemox-convert from PATH. JOBS defaults to the number of cores.
# Exits with 0 when every export was converted, 1 when one was not, 2 on a usage error.
set -euo pipefail

jobs=$(nproc 2>/dev/null || echo 2)
while getopts "j:h" option; do
  case ${option} in
    j) jobs=${OPTARG} ;;
    *) echo "usage: convert_study.sh [-j JOBS] DIR OUT" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (($# != 2)); then
  echo "usage: convert_study.sh [-j JOBS] DIR OUT" >&2
  exit 2
fi
study=$1
out=$2
program=${VEMOX_CONVERT:-vemox-convert}
if ! command -v "${program}" >/dev/null; then
  echo "convert_study: ${program} not found (set VEMOX_CONVERT)" >&2
  exit 2
fi

mkdir -p "${out}/observations"
work=$(mktemp -d "${out}/.work.XXXXXX")
trap 'rm -rf "${work}"' EXIT

# The list is numbered, so that each export's record and messages go to files named by its number.
find "${study}" -type f \( -iname '*.tsv' -o -iname '*.vexo' \) -print0 | sort -z >"${work}/exports"
count=$(tr -cd '\0' <"${work}/exports" | wc -c)
if ((count == 0)); then
  echo "convert_study: no .tsv or .vexo file under ${study}" >&2
  exit 1
fi

# Each export alone: a failure ends only its own run, and its outcome is in its record.
export program work out
awk 'BEGIN { RS = "\0"; ORS = "\0" } { print NR; print $0 }' "${work}/exports" |
  xargs -0 -n 2 -P "${jobs}" sh -c '
    status=0
    "${program}" --quiet --json -o "${out}/observations" "$2" >"${work}/$1.json" 2>"${work}/$1.err" || status=$?
    [ -s "${work}/$1.json" ] || echo "no record (exit status ${status})" >>"${work}/$1.err"
  ' convert_one

# Gathered in the order of the sorted list of exports.
mapfile -d '' exports <"${work}/exports"
: >"${out}/records.jsonl"
: >"${out}/messages.txt"
for ((number = 1; number <= count; ++number)); do
  cat "${work}/${number}.json" >>"${out}/records.jsonl"
  if [[ -s ${work}/${number}.err ]]; then
    { echo "== ${exports[number - 1]}"; cat "${work}/${number}.err"; } >>"${out}/messages.txt"
  fi
done

records=$(wc -l <"${out}/records.jsonl")
converted=$(grep -c '"code":0,' "${out}/records.jsonl" || true)
echo "convert_study: ${count} exports, ${records} records, ${converted} converted;" \
  "records in ${out}/records.jsonl, messages in ${out}/messages.txt" >&2
((records == count && converted == count))
