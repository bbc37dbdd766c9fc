"""read_observations() and to_dataframe(): the observation files that vemox-convert writes, read into
columns without writing anything."""

import os
import sys

import pytest

import vemox_convert
from conftest import EXAMPLES, GOOD_EXAMPLES, folder_bytes, read_observation_file, run_cli

TEXT_COLUMNS = ("event", "action", "media", "note")


def cli_observations(tmp_path, source):
    """{file name: (date, start time, rows)} of the files that vemox-convert writes for `source`."""
    folder = tmp_path / "cli"
    folder.mkdir(parents=True)
    status, _, errors = run_cli(["--quiet", "-o", str(folder), str(source)])
    assert status == 0, errors
    return {os.fsdecode(name): read_observation_file(data) for name, data in folder_bytes(folder).items()}


def as_rows(observation):
    return list(zip(observation.time, *(getattr(observation, c) for c in TEXT_COLUMNS)))


def sources(generated):
    yield from (os.path.join(EXAMPLES, name) for name in GOOD_EXAMPLES)
    yield generated("tsv-compact", 2)
    yield generated("tsv-spaced", 2, "--aois", "3")
    yield generated("tsv-compact", 2, "--rows-per-recording", "40")
    yield generated("vexo", 2, "--event-share", "5")


@pytest.mark.parametrize("given", ["path", "bytes"])
def test_observations_are_the_files_that_the_cli_writes(tmp_path, generated, given):
    for number, source in enumerate(sources(generated)):
        expected = cli_observations(tmp_path / str(number), source)
        if given == "path":
            observations = vemox_convert.read_observations(source)
        else:
            data = open(source, "rb").read()
            observations = vemox_convert.read_observations(data, format=source.rsplit(".", 1)[1])
        assert sorted(o.name for o in observations) == sorted(expected), source
        for observation in observations:
            date, start_time, rows = expected[observation.name]
            assert (observation.date, observation.start_time) == (date, start_time)
            assert as_rows(observation) == rows
            assert len(observation) == len(rows) and observation.time.format in ("q", "l")


def test_the_frame_holds_every_observation_in_typed_columns(generated):
    pandas = pytest.importorskip("pandas")
    source = generated("vexo", 2, "--event-share", "5")
    observations = vemox_convert.read_observations(source)
    frame = vemox_convert.to_dataframe(source)
    assert list(frame.columns) == ["file", "time", "event", "action", "media", "note", "date", "start_time"]
    assert frame["time"].dtype == "int64"
    assert all(isinstance(frame[c].dtype, pandas.CategoricalDtype) for c in frame.columns if c != "time")
    expected = [(o.name,) + row + (o.date, o.start_time) for o in observations for row in as_rows(o)]
    assert list(frame.itertuples(index=False, name=None)) == expected
    assert set(frame["action"]) == {"Start", "Stop"}


def test_an_export_without_events_gives_an_empty_frame():
    pandas = pytest.importorskip("pandas")
    export = b"RecordingName\tRecordingTimestamp\tAOI[F]Hit\n"
    assert vemox_convert.read_observations(export, format="tsv") == []
    frame = vemox_convert.to_dataframe(export, format="tsv")
    assert frame.empty and frame["time"].dtype == "int64" and isinstance(frame["event"].dtype, pandas.CategoricalDtype)


def test_texts_keep_the_files_bytes():
    # An AOI and a recording whose names are not UTF-8: the str gives back the bytes.
    export = b"RecordingName\tRecordingTimestamp\tAOI[F\xe9]Hit\nR\xff\t0\t0\nR\xff\t5\t1\nR\xff\t9\t0\n"
    (observation,) = vemox_convert.read_observations(export, format="tsv")
    assert [e.encode("utf-8", "surrogateescape") for e in observation.event] == [b"F\xe9", b"F\xe9"]
    assert list(observation.action) == ["Start", "Stop"] and list(observation.time) == [5, 9]
    assert observation.name.encode("utf-8", "surrogateescape") == b"Zelvan- R\xff.txt"


def test_a_failed_export_raises_and_leaves_nothing(tmp_path):
    with pytest.raises(vemox_convert.MalformedContentError) as caught:
        vemox_convert.read_observations(os.path.join(EXAMPLES, "broken", "truncated-events.vexo"))
    assert caught.value.line == 57 and caught.value.outputs == []
    with pytest.raises(vemox_convert.UnknownExtensionError):
        vemox_convert.read_observations(os.path.join(EXAMPLES, ".gitattributes"))


def test_a_time_that_is_no_integer_is_named():
    export = b"RecordingName\tRecordingTimestamp\tAOI[F]Hit\nR\t0\t0\nR\t1.5\t1\n"
    with pytest.raises(ValueError, match=r'Zelvan- R.txt, line 3: the time "1.5" is no whole number'):
        vemox_convert.read_observations(export, format="tsv")


def test_without_pandas_the_frame_asks_for_it(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas now raises ImportError
    with pytest.raises(ImportError, match="needs pandas.*read_observations"):
        vemox_convert.to_dataframe(os.path.join(EXAMPLES, "reading-task.tsv"))
