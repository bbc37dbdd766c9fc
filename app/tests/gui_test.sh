#!/usr/bin/env bash
# End-to-end test of the Windows dialog under Wine, on a virtual display of its own, driven by keystrokes
# and clicks as a person would: type a destination folder, pick files in the file dialog, press Convert,
# answer the question box, cancel a long batch with the Cancel button and with Escape, close with
# Escape. dialog_probe reads the dialog's texts, the ready label and the enabled controls from inside the
# Wine session, and at each look measures every label's and button's text against its control; the
# output files are checked on disk. Every wait has a deadline, and the processes started here are ended
# on every way out.
#
#     gui_test.sh VemoxConverter.exe dialog_probe.exe SCREENSHOT.png
set -euo pipefail

app=$1
probe=$2
screenshot=$3
# shellcheck source-path=SCRIPTDIR/../.. source=scripts/wine-env.sh
source "$(dirname "$0")/../../scripts/wine-env.sh"

readonly main_caption="Keldra Vemox Argent File Converter Tool"
readonly box_caption="VemoxConverter"  # message boxes carry the program's name
readonly browse_source=1001 convert=1  # control ids
readonly all_inputs="1 2 1002 1003 1001"  # the enabled input controls in tab order; the source field is read-only

work=$(mktemp -d "${TMPDIR:-/tmp}/vemox-dialog-XXXXXX")
xvfb_pid=""
app_pid=""

cleanup() {
    local status=$?
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    # The session's helper processes (explorer.exe) use the display and leave soon after the last program.
    # Other programs may share the Wine prefix and keep it alive, so the wait is short.
    timeout 10 wineserver -w 2>/dev/null || true
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    echo "--- dialog state:" >&2
    timeout 30 wine "$probe" >&2 2>/dev/null || true
    import -window root "${screenshot%.png}-failed.png" 2>/dev/null &&
        echo "--- screen: ${screenshot%.png}-failed.png" >&2
    exit 1
}

# Waits until a line of the dialog's state contains $1 (within $2 seconds, default 30). Every label's and
# button's text must fit its control then.
expect_state() {
    local seconds=${2:-30}
    # The probe's lines end in CR LF, as Windows programs write text.
    timeout $((seconds + 30)) wine "$probe" --wait-for "$1" --timeout "$seconds" 2>/dev/null | tr -d '\r' >"$work/state" ||
        fail "the dialog never showed \"$1\"; it showed: $(tr '\n' '|' <"$work/state")"
    if grep '^fit: ' "$work/state" | grep -qv '^fit: ok'; then
        fail "texts that do not fit their controls: $(grep '^fit: ' "$work/state" | tr '\n' '|')"
    fi
}

# Checks that the state that expect_state saw last has the line $1, exactly.
has_state() {
    grep -qxF -- "$1" "$work/state" || fail "the dialog did not show \"$1\"; it showed: $(tr '\n' '|' <"$work/state")"
}

# Prints the X window of the top-level window titled exactly $1, waiting up to $2 seconds (default 30).
find_window() {
    local deadline=$((SECONDS + ${2:-30})) id
    while ((SECONDS < deadline)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return
        fi
        sleep 0.2
    done
    fail "no window \"$1\" appeared"
}

# Gives the keyboard to the window titled $1; there is no window manager to do it.
focus() {
    local id
    id=$(find_window "$1" "${2:-30}")
    timeout 10 xdotool windowfocus --sync "$id" || fail "cannot focus \"$1\""
    sleep 0.3
}

keys() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 40 -- "$1"; }
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

# Picks files in the file dialog: the folder typed into the name box opens it, then the quoted names.
# The dialog handles the keys in order, so the names reach the folder that Return opened; the pause only
# keeps the typing apart from the redrawing.
choose_files() {
    focus "Select a file to convert"
    type_text "$(windows_path "$work/in")"
    keys Return
    sleep 1
    type_text "$1"
    keys Return
}

observation_files() { find "$work/out" -name 'Zelvan-*.txt' | wc -l; }

# Waits until the folder $1 holds a file whose name matches $2 (a find pattern), within $3 seconds.
expect_file() {
    local deadline=$((SECONDS + $3))
    while ((SECONDS < deadline)); do
        [[ -n $(find "$1" -name "$2" -print -quit) ]] && return
        sleep 0.1
    done
    fail "no file \"$2\" appeared in $1: $(ls "$1")"
}

# --- Sources: a ".tsv" and a ".vexo" export that convert, and one that fails with a question (no header).
mkdir -p "$work/in" "$work/out"
{
    printf 'RecordingName\tRecordingDate\tRecordingTimestamp\tMediaName\tLocalTimeStamp\tMarvoProjectName\t'
    printf 'AOI[Face]Hit\tAOI[Door]Hit\n'
    for row in "0 0 0" "0 0 0" "40 1 0" "80 0 1" "120 0 0"; do
        read -r time face door <<<"$row"
        printf 'T01\t2024-03-05\t%s\tclip.avi\t10:00:00\tStudy\t%s\t%s\n' "$time" "$face" "$door"
    done
} >"$work/in/trial.tsv"
info_table() {  # the column-information table of section $1 for the columns $2...
    local section=$1 id
    shift
    printf '[%sColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n' "$section"
    for id in "$@"; do
        printf '%s\t%s\ttext\t%s\t\t\t\n' "$id" "$id" "$([[ $id == RecordingTimestamp ]] && echo ms)"
    done
    printf '\n'
}
recording_columns=(ProjectName RecordingName RecordingDate RecordingStartTime)
event_columns=(RecordingTimestamp Duration Category Type AoiName MediaName FixationPointX FixationPointY)
{
    printf '[VemoxArgentDataExport]\nVersion\t1.0\n'
    info_table Recording "${recording_columns[@]}"
    printf '[Recording]\n%s\nShelf\tS01\t04/03/2021\t10:15:30.250\n\n' "$(IFS=$'\t'; echo "${recording_columns[*]}")"
    info_table Event "${event_columns[@]}"
    printf '[Event]\n%s\n3000\t500\tAOI\tVisit\tLogo\tShelf.jpg\t\t\n\n' "$(IFS=$'\t'; echo "${event_columns[*]}")"
} >"$work/in/shelf.vexo"
echo "not an export" >"$work/in/broken.vexo"
readonly outputs=("Zelvan-Study 2024-03-05 T01.txt" "Zelvan-Shelf 04-03-2021 S01.txt")
# About 100 MB in 80 recordings whose areas of interest change on every row: the converter writes more
# than it reads, and under Wine it takes several seconds, time enough to cancel it. Its observation files
# are "Zelvan-Study 2024-03-05 R00000.txt" and on.
python3 - "$work/in/large.tsv" <<'PYTHON'
import sys
areas, rows, recordings = 8, 20000, 80
hits = ["\t".join("1" if (row + area) % 2 else "0" for area in range(areas)) for row in range(2)]
with open(sys.argv[1], "w", newline="\n") as export:
    export.write("RecordingName\tRecordingDate\tRecordingTimestamp\tMediaName\tLocalTimeStamp\tMarvoProjectName\t" +
                 "\t".join(f"AOI[Area{area}]Hit" for area in range(areas)) + "\n")
    for recording in range(recordings):
        export.write("".join(f"R{recording:05}\t2024-03-05\t{row * 4}\tclip.avi\t10:00:00\tStudy\t{hits[row % 2]}\n"
                             for row in range(rows)))
PYTHON

# --- A virtual display on a free number, and the program on it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=""
for _ in $(seq 100); do
    display_number=$(cat "$work/display")
    [[ -n $display_number ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -n $display_number ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display_number"

# Wine draws the window frame itself, as there is no window manager to do it.
timeout 60 wine reg add 'HKCU\Software\Wine\AppDefaults\VemoxConverter.exe\X11 Driver' \
    /v Decorated /d N /f >/dev/null 2>&1 || true

wine "$app" >"$work/app.log" 2>&1 &
app_pid=$!
find_window "$main_caption" 120 >/dev/null
expect_state "ready: hidden" 60
expect_state "focus: $convert"

# --- The destination folder, typed into its field (Convert, Exit, then the field in tab order).
focus "$main_caption"
keys Tab Tab
type_text "$(windows_path "$work/out")"
expect_state "destination: $(windows_path "$work/out")"

# --- A batch whose first file fails: the question box, answered No, stops it before the second file.
keys Tab Tab space  # the destination's Browse..., then the source's
choose_files '"broken.vexo" "trial.tsv"'
expect_state "source: Multiple files selected..."
focus "$main_caption"
expect_state "focus: $browse_source"
keys Tab Return  # Convert
expect_state "window: $box_caption: The file $(windows_path "$work/in/broken.vexo") was not converted. The file does not contain a valid header. Continue converting files?"
focus "$box_caption"
keys n
expect_state "ready: hidden Conversion is ready"
expect_state "enabled: yes"
[[ $(observation_files) -eq 0 ]] || fail "the batch went on after No: $(ls "$work/out")"

# Picks the two good exports, one of each kind, converts them and waits for the ready label.
convert_both_exports() {
    focus "$main_caption"
    keys shift+Tab space  # the source's Browse...
    choose_files '"trial.tsv" "shelf.vexo"'
    expect_state "source: Multiple files selected..."
    focus "$main_caption"
    keys Tab Return  # Convert
    expect_state "ready: visible Conversion is ready" 60
}

# --- Two good exports, one of each kind: both converted, the ready label shows.
focus "$main_caption"
expect_state "focus: $convert"
convert_both_exports
for name in "${outputs[@]}"; do
    grep -q $'\tStart\t' "$work/out/$name" 2>/dev/null || fail "no Start row in \"$name\"; written: $(ls "$work/out")"
done
[[ $(observation_files) -eq 2 ]] || fail "expected two observation files, found: $(ls "$work/out")"

# --- The dialog as it looks now, for the documentation.
sleep 0.5
import -window "$(find_window "$main_caption")" "$screenshot" || fail "no screenshot"

# --- Cancel: the small export, then the large one, cancelled while the large one is converted. The small
# one keeps its observation file; the large one's, some of which were written by then, are removed.
# Meanwhile the button reads "Cancel" and is the one control that takes input; no box follows.
cancel_batch() {  # $1: how the person cancels, once Convert was pressed
    expect_state "ready: visible Converting file 2 of 2" 60
    has_state "exit: Cancel"
    has_state "enabled controls: 2"
    has_state "fit: ok, 7 texts"  # "Cancel" and the progress among them
    expect_file "$work/out" 'Zelvan-Study 2024-03-05 R*.txt' 30
    "$1"
    expect_state "ready: visible Conversion cancelled" 60
    has_state "exit: Exit"
    has_state "fit: ok, 7 texts"  # "Conversion cancelled" among them
    has_state "enabled controls: $all_inputs"
    has_state "focus: $convert"
    has_state "source: Multiple files selected..."
    has_state "destination: $(windows_path "$work/out")"
    ! grep -q '^window: ' "$work/state" || fail "a box came after the cancel: $(grep '^window: ' "$work/state")"
    [[ $(ls "$work/out") == "${outputs[0]}" ]] || fail "after the cancel the folder holds: $(ls "$work/out")"
}
click_cancel() {
    local x y
    read -r x y < <(sed -n 's/^exit centre: //p' "$work/state")
    xdotool mousemove --sync "$x" "$y" click 1
}
press_escape() { keys Escape; }

rm -f "$work/out"/*
focus "$main_caption"
expect_state "focus: $convert"
keys shift+Tab space  # the source's Browse...
choose_files '"trial.tsv" "large.tsv"'
expect_state "source: Multiple files selected..."
focus "$main_caption"
keys Tab Return  # Convert
cancel_batch click_cancel

# --- Escape cancels too, and the dialog stays open.
rm -f "$work/out"/*
focus "$main_caption"
keys Return  # Convert, which has the focus again
cancel_batch press_escape

# --- After a cancel the next batch converts as before.
rm -f "$work/out"/*
convert_both_exports
[[ $(observation_files) -eq 2 ]] || fail "expected two observation files after the cancel, found: $(ls "$work/out")"

# --- Escape closes the dialog and the program ends with status 0.
focus "$main_caption"
keys Escape
for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Escape"
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
echo "dialog GUI test passed; screenshot: $screenshot"
