#!/usr/bin/env bash
# The main job, from a fresh clone: installs what is missing, builds vemox-convert and converts the
# example exports into out/examples, then shows what was written. Two examples are broken on purpose,
# so the batch shows the messages and failure lines that a researcher would see, and goes on past them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
echo "=== building vemox-convert (preset linux)"
cmake --preset linux >/dev/null
cmake --build --preset linux --target vemox-convert

destination=out/examples
records=out/examples.jsonl
rm -rf "${destination}" "${records}"
mkdir -p "${destination}"

# A code 3 file in the middle and a malformed file at the end; the batch goes on past both.
sources=(
  examples/reading-task.tsv
  examples/broken/missing-timestamp.tsv
  examples/shelf-study.tsv
  examples/reading-study-2025.tsv
  examples/kiosk-visit.vexo
  examples/lab-session.vexo
  examples/broken/truncated-events.vexo
)
echo
echo "=== vemox-convert --on-error continue --json -o ${destination} ${sources[*]}"
status=0
build/linux/cli/vemox-convert --on-error continue --json -o "${destination}" "${sources[@]}" >"${records}" || status=$?
echo "(exit status ${status}; 3 is expected: the batch ran through, and two files did not convert)"

echo
echo "=== JSON records (${records})"
cat "${records}"

echo
echo "=== observation files in ${destination}"
for file in "${destination}"/*; do
  printf '%5d lines  %s\n' "$(wc -l <"${file}")" "${file#"${destination}"/}"
done

sample="${destination}/Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt"
echo
echo "=== ${sample} (tabs shown as ->)"
tr -d '\r' <"${sample}" | sed 's/\t/ -> /g'

# Every file was dealt with: the batch reached the broken file at the end of the list.
if [[ ${status} -ne 3 ]] || ! tail -n 1 "${records}" | grep -q '"source":"examples/broken/truncated-events.vexo"'; then
  echo "run: the batch did not reach the end of the example list" >&2
  exit 1
fi
