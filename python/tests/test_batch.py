"""convert_batch(): the batch driver's rules, with records equal to `vemox-convert --json`'s."""

import json
import os
import shutil

import pytest

import vemox_convert
from conftest import EXAMPLES, folder_bytes, run_cli

# A mixed batch: good exports of both kinds, a file without a required column (code 3, which the
# dialog asks about), a good one after it, a file with an extension that names no format, a good one
# after that and a malformed one (code 8, which stops the dialog's batch).
MIXED = [
    "reading-task.tsv",
    "broken/missing-timestamp.tsv",
    "kiosk-visit.vexo",
    "notes.txt",
    "shelf-study.tsv",
    "broken/truncated-events.vexo",
    "lab-session.vexo",
]
# The batches: the files (from MIXED's folder), and the options of both sides.
BATCHES = {
    "stop at the first failure": (MIXED, "stop", False),
    "go on past failures": (MIXED, "continue", False),
    "check": (MIXED, "stop", True),
    "check, going on": (MIXED, "continue", True),
    "unknown extension first": (["notes.txt"] + MIXED, "continue", False),
    "every file converts": (["reading-task.tsv", "lab-session.vexo", "READING-AGAIN.TSV"], "stop", False),
    "a missing export": (["missing.vexo", "kiosk-visit.vexo"], "continue", False),
    "malformed alone": (["broken/truncated-events.vexo"], "continue", True),
}


@pytest.fixture
def study(tmp_path):
    """The examples as a study folder, with a text file among them and one export in capitals."""
    folder = tmp_path / "study"
    shutil.copytree(EXAMPLES, folder)
    (folder / "notes.txt").write_text("not an export\n")
    shutil.copyfile(folder / "reading-task.tsv", folder / "READING-AGAIN.TSV")
    return folder


@pytest.mark.parametrize("files, on_error, check", BATCHES.values(), ids=BATCHES.keys())
def test_records_equal_the_cli_records(tmp_path, study, monkeypatch, files, on_error, check):
    monkeypatch.chdir(tmp_path)  # relative paths, as a script would give them
    sources = [os.path.join("study", name) for name in files]
    out = tmp_path / "out"

    out.mkdir()
    options = ["--check"] if check else []
    status, expected, _ = run_cli(["--json", "--on-error", on_error, "-o", "out"] + options + sources)
    by_cli = folder_bytes(out)
    shutil.rmtree(out)

    out.mkdir()
    records = vemox_convert.convert_batch(sources, "out", on_error=on_error, check=check)
    assert records == expected
    # The same lines as the CLI's, key order included.
    assert [json.dumps(r, separators=(",", ":"), ensure_ascii=False) for r in records] == \
           [json.dumps(r, separators=(",", ":"), ensure_ascii=False) for r in expected]
    assert folder_bytes(out) == by_cli
    # The CLI's exit status: 0 ran through, every file converted; 3 ran through with failures; 1 stopped.
    assert records.outcome == {0: "RanThrough", 3: "RanThrough", 1: "Stopped"}[status]
    assert (records.failed > 0) == (status != 0)
    assert records.converted == sum(r["code"] == 0 for r in records)
    assert records.failed == len(records) - records.converted


def test_a_path_alone_is_no_list_of_sources(out):
    with pytest.raises(TypeError, match="list of paths"):
        vemox_convert.convert_batch(os.path.join(EXAMPLES, "reading-task.tsv"), out)
    with pytest.raises(ValueError, match="'stop' or 'continue'"):
        vemox_convert.convert_batch([], out, on_error="ask")


def test_progress_covers_the_whole_batch(out):
    seen = []
    records = vemox_convert.convert_batch([os.path.join(EXAMPLES, n) for n in ("reading-task.tsv", "lab-session.vexo")],
                                          out, progress=seen.append)
    assert records.outcome == "RanThrough" and seen[-1] == 1.0
    assert seen == sorted(seen) and all(0.0 <= f <= 1.0 for f in seen)
