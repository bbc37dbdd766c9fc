"""convert(): the same observation files as vemox-convert, byte for byte, from a path or from bytes;
every failure raised with its detail; check=True writing nothing; paths of any bytes."""

import array
import os
import pathlib

import pytest

import vemox_convert
from conftest import EXAMPLES, GOOD_EXAMPLES, folder_bytes, run_cli

# How a source reaches convert(): its path in three forms, or its bytes in four bytes-like forms.
AS_PATH = {
    "str": str,
    "pathlib": pathlib.Path,
    "bytes-pathlike": lambda p: type("BytesPath", (), {"__fspath__": lambda self: os.fsencode(p)})(),  # noqa
}
AS_DATA = {
    "bytes": bytes,
    "bytearray": bytearray,
    "memoryview": memoryview,
    "array": lambda data: array.array("B", data),
}


def format_of(path):
    return "vexo" if str(path).endswith(".vexo") else "tsv"


def convert_as(way, path, destination, **options):
    with open(path, "rb") as f:
        data = f.read()
    if way in AS_PATH:
        return vemox_convert.convert(AS_PATH[way](path), destination, **options)
    return vemox_convert.convert(AS_DATA[way](data), destination, format=format_of(path), **options)


def cli_output(tmp_path, source):
    folder = tmp_path / "cli"
    folder.mkdir(exist_ok=True)
    status, _, errors = run_cli(["--quiet", "-o", str(folder), str(source)])
    assert status == 0, errors
    return folder_bytes(folder)


@pytest.mark.parametrize("way", list(AS_PATH) + list(AS_DATA))
@pytest.mark.parametrize("example", GOOD_EXAMPLES)
def test_examples_convert_as_the_cli_converts_them(tmp_path, out, example, way):
    source = os.path.join(EXAMPLES, example)
    result = convert_as(way, source, out)
    written = folder_bytes(out)
    assert written == cli_output(tmp_path, source)
    assert [os.path.basename(os.fsencode(p)) for p in result.outputs] == sorted(written)
    assert (result.outcome, result.code, result.check) == ("Converted", 0, False)
    assert result.source == (None if way in AS_DATA else source)


# Generated exports of both kinds, in the shapes that change what the converters do.
GENERATED = [
    ("tsv-compact", ()),
    ("tsv-spaced", ()),
    ("tsv-compact", ("--shape", "sensor", "--line-end", "lf")),
    ("tsv-compact", ("--rows-per-recording", "40")),
    ("vexo", ()),
    ("vexo", ("--event-share", "5")),
]


@pytest.mark.parametrize("way", ["str", "bytes"])
@pytest.mark.parametrize("kind, options", GENERATED, ids=[" ".join((k,) + o) for k, o in GENERATED])
def test_generated_exports_convert_as_the_cli_converts_them(tmp_path, out, generated, kind, options, way):
    source = generated(kind, 3, *options)
    result = convert_as(way, source, out)
    written = folder_bytes(out)
    assert written and written == cli_output(tmp_path, source)
    assert len(result.outputs) == len(written)


def export(tmp_path, name, data):
    path = tmp_path / name
    path.write_bytes(data)
    return path


BROKEN_TRUNCATED = os.path.join(EXAMPLES, "broken", "truncated-events.vexo")
TSV_WITHOUT_AOI = b"RecordingName\tRecordingTimestamp\n"
# Every failure outcome: the export's name and bytes (None: the example file), the destination's name
# under tmp_path, and what is raised.
FAILURES = [
    ("missing.tsv", "absent", "out", vemox_convert.CannotOpenError),
    ("no-aoi.tsv", TSV_WITHOUT_AOI, "out", vemox_convert.NoAreaOfInterestError),
    ("no-timestamp.tsv", b"RecordingName\tAOI[F]Hit\n", "out", vemox_convert.MissingRequiredColumnsError),
    ("empty.vexo", b"", "out", vemox_convert.InvalidHeaderError),
    ("reading-task.tsv", None, "no such folder", vemox_convert.CannotCreateTargetError),
    ("empty.tsv", b"", "out", vemox_convert.NotRecognizableError),
    ("no-data.vexo", b"[VemoxArgentDataExport]\nVersion\t1.0\n", "out", vemox_convert.MissingRequiredDataError),
    ("truncated-events.vexo", None, "out", vemox_convert.MalformedContentError),
]


def failing_export(tmp_path, name, data):
    if data is None:
        source = BROKEN_TRUNCATED if name == "truncated-events.vexo" else os.path.join(EXAMPLES, name)
        return export(tmp_path, name, open(source, "rb").read())
    return tmp_path / name if data == "absent" else export(tmp_path, name, data)


@pytest.mark.parametrize("check", [False, True], ids=["convert", "check"])
@pytest.mark.parametrize("name, data, destination, error", FAILURES, ids=[f[3].__name__ for f in FAILURES])
def test_every_failure_raises_with_the_detail_of_the_cli_record(tmp_path, out, name, data, destination, error, check):
    source = failing_export(tmp_path, name, data)
    folder = tmp_path / destination
    options = ["--check"] if check else []
    status, records, _ = run_cli(["--json", "--on-error", "stop", "-o", str(folder)] + options + [str(source)])
    assert status == (3 if check else 1) and len(records) == 1  # a check runs through, with failures
    record = records[0]
    for name_on_disk in os.listdir(out):  # the CLI's own files go; the package's must be its own
        os.remove(out / name_on_disk)

    with pytest.raises(error) as caught:
        vemox_convert.convert(source, folder, check=check)
    raised = caught.value
    assert isinstance(raised, vemox_convert.ConversionError)
    assert (raised.code, raised.outcome) == (record["code"], record["result"])
    assert (raised.line, raised.reason) == (record.get("line"), record.get("detail"))
    assert raised.outputs == record["outputs"] and raised.source == str(source)
    assert raised.reason and raised.message and raised.reason in str(raised)
    if check:
        assert os.listdir(out) == []
    elif error is vemox_convert.MalformedContentError:
        # A failed conversion keeps what it wrote, as the CLI does.
        assert len(raised.outputs) == 1 and os.path.exists(raised.outputs[0])


@pytest.mark.parametrize("name, data, destination, error",
                         [f for f in FAILURES if f[1] != "absent"], ids=[f[3].__name__ for f in FAILURES if f[1] != "absent"])
def test_bytes_fail_as_their_file_does(tmp_path, out, name, data, destination, error):
    source = failing_export(tmp_path, name, data)
    with pytest.raises(error) as from_bytes:
        vemox_convert.convert(source.read_bytes(), tmp_path / destination, format=format_of(name))
    if destination == "out":
        destination = "out2"
        (tmp_path / destination).mkdir()
    with pytest.raises(error) as from_path:
        vemox_convert.convert(source, tmp_path / destination)
    assert from_bytes.value.source is None
    assert (from_bytes.value.line, from_bytes.value.reason) == (from_path.value.line, from_path.value.reason)


def test_arguments_that_name_no_export_raise_at_once(tmp_path, out):
    with pytest.raises(vemox_convert.UnknownExtensionError) as unknown:
        vemox_convert.convert(export(tmp_path, "notes.txt", b"x"), out)
    assert isinstance(unknown.value, ValueError) and unknown.value.code is None
    assert unknown.value.outcome == "UnknownExtension" and unknown.value.message == "Unknown file extension."
    # The format given wins over the extension.
    txt = export(tmp_path, "reading.txt", open(os.path.join(EXAMPLES, "reading-task.tsv"), "rb").read())
    assert len(vemox_convert.convert(txt, out, format="tsv").outputs) == 3
    with pytest.raises(ValueError, match="format='tsv' or format='vexo'"):
        vemox_convert.convert(b"RecordingName", out)
    with pytest.raises(ValueError, match="'vexo', 'tsv', not 'csv'"):
        vemox_convert.convert(b"RecordingName", out, format="csv")
    with pytest.raises(TypeError, match="bytes-like"):
        vemox_convert.convert(12, out, format="tsv")
    with pytest.raises(BufferError):
        vemox_convert.convert(memoryview(b"RecordingName\t\t")[::2], out, format="tsv")
    with pytest.raises(ValueError, match="null byte"):
        vemox_convert.convert("a\0.tsv", out)
    assert len(os.listdir(out)) == 3


def test_check_writes_nothing_and_names_what_a_conversion_creates(tmp_path, out):
    source = os.path.join(EXAMPLES, "reading-task.tsv")
    taken = out / "Zelvan-Reading task 03-14-2024 R01.txt"
    taken.write_bytes(b"someone else's")
    checked = vemox_convert.convert(source, out, check=True)
    assert folder_bytes(out) == {os.fsencode(taken.name): b"someone else's"}
    assert checked.check and checked.outcome == "Converted"
    converted = vemox_convert.convert(source, out)
    assert checked.outputs == converted.outputs
    assert os.path.basename(checked.outputs[0]) == "Zelvan-Reading task 03-14-2024 R01(1).txt"
    assert taken.read_bytes() == b"someone else's"


def test_paths_of_any_bytes_round_trip(tmp_path):
    folder = os.path.join(os.fsencode(tmp_path), b"dest\xff\xfe")
    os.mkdir(folder)
    data = open(os.path.join(EXAMPLES, "lab-session.vexo"), "rb").read()
    source = os.path.join(os.fsencode(tmp_path), b"lab \xe9\x80-session.vexo")  # not UTF-8
    with open(source, "wb") as f:
        f.write(data)
    for given_source, given_folder in [(os.fsdecode(source), os.fsdecode(folder)),
                                       (pathlib.Path(os.fsdecode(source)), pathlib.Path(os.fsdecode(folder))),
                                       (AS_PATH["bytes-pathlike"](source), folder)]:
        result = vemox_convert.convert(given_source, given_folder)
        assert result.source == os.fsdecode(source)
        (output,) = result.outputs
        assert os.path.dirname(os.fsencode(output)) == folder and os.path.exists(os.fsencode(output))
        os.remove(os.fsencode(output))
