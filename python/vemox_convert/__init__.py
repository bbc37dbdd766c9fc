"""Converts eye-tracking exports (.tsv, .vexo) into observation files, and reads them into Python.

The same engine as the vemox-convert program, compiled into this package:

    convert(source, destination)          one export into observation files in a folder
    convert_batch(sources, destination)   several, with the command line's batch rules and records
    read_observations(source)             the observation files of one export, in memory, as columns
    to_dataframe(source)                  the same as one pandas.DataFrame

A source is a path (str or os.PathLike) or the export's bytes (bytes, bytearray, memoryview; then
format="tsv" or "vexo" says what they are). The engine runs with the GIL released, so threads convert
files side by side; Ctrl-C during a conversion cancels it, removes that export's observation files and
raises KeyboardInterrupt. A failed conversion raises ConversionError, a subclass per outcome.
"""

from __future__ import annotations

import os
from collections.abc import Sequence
from typing import TYPE_CHECKING, Any, Callable, Dict, Iterable, Iterator, List, NamedTuple, Optional, Tuple, Union
from typing import overload

from . import _core
from ._core import CancelToken, __version__

if TYPE_CHECKING:
    import pandas  # type: ignore[import]
    from _typeshed import ReadableBuffer

__all__ = [
    "BatchRecords",
    "CancelToken",
    "CannotCreateTargetError",
    "CannotOpenError",
    "ConversionCancelled",
    "ConversionError",
    "ConversionResult",
    "InvalidHeaderError",
    "MalformedContentError",
    "MissingRequiredColumnsError",
    "MissingRequiredDataError",
    "NoAreaOfInterestError",
    "NotRecognizableError",
    "Observation",
    "TextColumn",
    "UnknownExtensionError",
    "__version__",
    "convert",
    "convert_batch",
    "formats",
    "read_observations",
    "to_dataframe",
]

Path = Union[str, "os.PathLike[str]", "os.PathLike[bytes]"]
Source = Union[Path, "ReadableBuffer"]
Progress = Optional[Callable[[float], object]]


class ConversionError(Exception):
    """An export was not converted.

    Attributes:
        code: the outcome code (1 to 8, as vemox-convert's JSON records give it); None for a cancelled
            conversion and for an extension that names no format.
        outcome: the outcome's name ("CannotOpen", "MalformedContent", ..., "Cancelled",
            "UnknownExtension").
        message: what the dialog and the command line say for it.
        line: the export's line (1-based) where it failed, or None when no line applies.
        reason: why it failed, when the converter could tell; otherwise None.
        outputs: the observation files written before the failure (paths as str). They stay where they
            are, as with the command line; a cancelled conversion has removed its own and lists none.
        source: the export's path as str, or None for an export given as bytes.
    """

    code: Optional[int] = None
    outcome: str = ""

    def __init__(
        self,
        message: str,
        source: Optional[str] = None,
        line: Optional[int] = None,
        reason: Optional[str] = None,
        outputs: Sequence[str] = (),
    ) -> None:
        # Every argument goes to args, so that pickling (multiprocessing) rebuilds the same error.
        super().__init__(message, source, line, reason, list(outputs))
        self.message = message
        self.source = source
        self.line = line
        self.reason = reason
        self.outputs = list(outputs)

    def __str__(self) -> str:
        text = self.message if self.source is None else f"{self.source}: {self.message}"
        if self.reason is not None:
            text += f" (line {self.line}: {self.reason})" if self.line is not None else f" ({self.reason})"
        return text


class CannotOpenError(ConversionError):
    """Code 1: the export cannot be opened (missing, a folder, unreadable, or cut short while read)."""

    code = 1
    outcome = "CannotOpen"


class NoAreaOfInterestError(ConversionError):
    """Code 2: the export defines no area of interest."""

    code = 2
    outcome = "NoAreaOfInterest"


class MissingRequiredColumnsError(ConversionError):
    """Code 3: the export lacks a required column (RecordingTimestamp, RecordingName)."""

    code = 3
    outcome = "MissingRequiredColumns"


class InvalidHeaderError(ConversionError):
    """Code 4: the export has no valid header."""

    code = 4
    outcome = "InvalidHeader"


class CannotCreateTargetError(ConversionError):
    """Code 5: an observation file cannot be created or written (missing folder, full disk...)."""

    code = 5
    outcome = "CannotCreateTarget"


class NotRecognizableError(ConversionError):
    """Code 6: the export is not recognisable as one (empty, binary, another text encoding...)."""

    code = 6
    outcome = "NotRecognizable"


class MissingRequiredDataError(ConversionError):
    """Code 7: the export lacks data that a conversion needs."""

    code = 7
    outcome = "MissingRequiredData"


class MalformedContentError(ConversionError):
    """Code 8: the export's content is malformed (a row cut short, a time that cannot be read...)."""

    code = 8
    outcome = "MalformedContent"


class ConversionCancelled(ConversionError):
    """The conversion's CancelToken was cancelled; the export's observation files were removed."""

    outcome = "Cancelled"


class UnknownExtensionError(ConversionError, ValueError):
    """The source's extension names no format (.tsv and .vexo do), and no format= was given."""

    outcome = "UnknownExtension"


_ERRORS = {
    error.outcome: error
    for error in (
        CannotOpenError,
        NoAreaOfInterestError,
        MissingRequiredColumnsError,
        InvalidHeaderError,
        CannotCreateTargetError,
        NotRecognizableError,
        MissingRequiredDataError,
        MalformedContentError,
        ConversionCancelled,
        UnknownExtensionError,
    )
}
_MESSAGES = {"Cancelled": "Conversion cancelled.", "UnknownExtension": "Unknown file extension."}


class ConversionResult(NamedTuple):
    """A conversion that ended well.

    Attributes:
        source: the export's path as str, or None for an export given as bytes.
        outcome: "Converted".
        code: 0.
        outputs: the observation files created, in creation order (paths as str, os.fsdecode of the
            names on disk); with check=True the files that a conversion started now would create.
        check: True for a check run, which wrote nothing.
    """

    source: Optional[str]
    outcome: str
    code: int
    outputs: List[str]
    check: bool


def formats() -> List[Tuple[str, str, str]]:
    """Every export format as (name, extension, description): the names that format= takes."""
    return [tuple(entry) for entry in _core.formats()]  # type: ignore[misc]


_Outcome = Tuple[str, Optional[int], List[str], Optional[int], Optional[str]]


def _raise_failure(outcome: _Outcome, source: Optional[str], written: bool = True) -> None:
    """Raises the error of a conversion that failed. `written`: whether its outputs are on disk (a
    conversion into memory leaves none behind)."""
    name, code, outputs, line, reason = outcome
    if name == "Converted":
        return
    message = _MESSAGES.get(name) or _core.message_for(code or 0)
    raise _ERRORS[name](message, source, line, reason, outputs if written else [])


def convert(
    source: Source,
    destination: Path = ".",
    *,
    format: Optional[str] = None,
    check: bool = False,
    progress: Progress = None,
    cancel: Optional[CancelToken] = None,
) -> ConversionResult:
    """Converts one export into observation files in the folder `destination`.

    Args:
        source: the export's path (str or os.PathLike; any bytes that the file system allows, as
            os.fsencode gives them), or its bytes (bytes, bytearray, memoryview or any contiguous
            bytes-like object, read in place without a copy; it must not change during the call).
        destination: an existing folder. Observation files are created under names that nothing holds
            yet ("...(1).txt" when the name is taken); an existing file is never overwritten.
        format: "tsv" or "vexo" (see formats()); needed for bytes. For a path the extension picks the
            format unless this is given.
        check: create nothing: read the export as a conversion does and report the files that a
            conversion started now would create.
        progress: called with the fraction done (0.0 to 1.0), in the calling thread, at most about ten
            times a second, and with 1.0 once the export is converted. An exception that it raises
            cancels the conversion (its observation files are removed) and is raised.
        cancel: a CancelToken that another thread may cancel; the conversion then removes its
            observation files and raises ConversionCancelled.

    Returns:
        ConversionResult with the observation files created (or, for check=True, that would be).

    Raises:
        ConversionError: the export was not converted; a subclass per outcome (CannotOpenError,
            MalformedContentError, ...) with its code, line, reason and the files written before
            the failure, which stay.
        UnknownExtensionError: the path's extension names no format and format= was not given.
        KeyboardInterrupt: Ctrl-C (on the main thread) cancelled the conversion; its observation files
            were removed.
        TypeError, ValueError: a source that is neither a path nor bytes-like; an unknown format name;
            bytes without format=.
    """
    if isinstance(source, (str, os.PathLike)):
        outcome = _core.convert_file(source, destination, format=format, check=check, progress=progress, cancel=cancel)
        shown: Optional[str] = os.fsdecode(source)
    else:
        if format is None:
            raise ValueError("an export given as bytes needs format='tsv' or format='vexo': "
                             "without a file name there is no extension to pick the format")
        outcome = _core.convert_bytes(source, destination, format=format, check=check, progress=progress,
                                      cancel=cancel)
        shown = None
    _raise_failure(outcome, shown)
    return ConversionResult(source=shown, outcome=outcome[0], code=0, outputs=outcome[2], check=check)


class BatchRecords(List[Dict[str, Any]]):
    """The records of a batch, one per file that the batch dealt with, in list order: each a dict with
    the keys and values of a `vemox-convert --json` record (json.dumps(record, separators=(",", ":"),
    ensure_ascii=False) gives the same line for paths that are valid UTF-8):

        {"source": PATH, "code": N, "result": NAME, "outputs": [PATH, ...]}

    then "line" (None when no line applies) and "detail" when a failed file said why, then
    "check": True in a check run. "code" is None for "UnknownExtension" and "Cancelled".

    Attributes:
        outcome: how the batch ended: "RanThrough" (every file was dealt with, converted or failed and
            gone past), "Stopped" (a failure stopped it; the files after it have no record) or
            "Cancelled" (its CancelToken was cancelled).
        converted: how many files converted.
        failed: how many files were dealt with and did not convert (an unknown extension included);
            `vemox-convert` exits with 3 for a batch that ran through with failures.
    """

    outcome: str
    converted: int
    failed: int

    def __init__(self, records: Iterable[Dict[str, Any]], outcome: str, converted: int = 0, failed: int = 0) -> None:
        super().__init__(records)
        self.outcome = outcome
        self.converted = converted
        self.failed = failed


def convert_batch(
    sources: Iterable[Path],
    destination: Path,
    on_error: str = "stop",
    check: bool = False,
    *,
    progress: Progress = None,
    cancel: Optional[CancelToken] = None,
) -> BatchRecords:
    """Converts several exports, in order, with the rules of vemox-convert's batch.

    The extension of each path picks its converter; each export gets a fresh converter. With
    on_error="stop" the dialog's rule holds, as with `vemox-convert --on-error stop`: any failure stops
    the batch (the files after it have no record). With on_error="continue", and in a check, the batch
    goes on past every failure, whatever its code, and past an extension that names no format, as with
    `--on-error continue` and `--check`. No exception is raised for a failed file: its record tells
    what happened.

    Args:
        sources: the exports' paths, in the order to convert them.
        destination: the folder for the observation files.
        on_error: "stop" or "continue".
        check: create nothing, and go on past every failure; each record's outputs are the files that a
            conversion would create, and each record ends with "check": True.
        progress: called with the fraction of the batch done, as for convert().
        cancel: a CancelToken; the batch then ends with the file in progress, which gets a "Cancelled"
            record, its observation files removed.

    Returns:
        BatchRecords: a list of dicts, one per file dealt with, with .outcome telling how the batch
        ended and .converted and .failed counting the files.

    Raises:
        KeyboardInterrupt: Ctrl-C cancelled the batch; the file in progress lost its observation files.
        ValueError: on_error is neither "stop" nor "continue".
    """
    if on_error not in ("stop", "continue"):
        raise ValueError(f"on_error must be 'stop' or 'continue', not {on_error!r}")
    if isinstance(sources, (str, bytes, os.PathLike)):
        raise TypeError("sources must be a list of paths, not a single path")
    ended, records, converted, failed = _core.convert_batch(
        list(sources), destination, go_on=on_error == "continue", check=check, progress=progress, cancel=cancel)
    return BatchRecords(records, ended, converted, failed)


class TextColumn(Sequence[str]):
    """A column of texts, stored as one code per row into a list of the distinct texts (rows repeat a
    few names). Reads like a list of str; `codes` and `texts` are the stored form."""

    __slots__ = ("codes", "texts")

    def __init__(self, codes: memoryview, texts: Sequence[str]) -> None:
        self.codes = codes
        self.texts = texts

    def __len__(self) -> int:
        return len(self.codes)

    @overload
    def __getitem__(self, index: int) -> str: ...

    @overload
    def __getitem__(self, index: slice) -> List[str]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[str, List[str]]:
        if isinstance(index, slice):
            return [self.texts[code] for code in self.codes[index]]
        return self.texts[self.codes[index]]

    def __iter__(self) -> Iterator[str]:
        texts = self.texts
        return (texts[code] for code in self.codes)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Sequence) or isinstance(other, str):
            return NotImplemented
        return len(self) == len(other) and all(a == b for a, b in zip(self, other))

    def __hash__(self) -> int:
        raise TypeError("unhashable type: 'TextColumn'")

    def __repr__(self) -> str:
        return f"TextColumn({list(self)!r})"


class Observation:
    """One observation file of a conversion, read into columns: one row per Start or Stop event.

    Texts are str that give back the file's bytes under .encode("utf-8", "surrogateescape").

    Attributes:
        name: the file's name, as a conversion into an empty folder would create it.
        date: the recording date (the header's first field).
        start_time: the recording start time (the header's second field).
        time: the events' times, integers (a memoryview of 64-bit integers: list(), numpy.asarray()).
        event: what starts or stops (an AOI, "EyeMovement - Fixation", ...).
        action: "Start" or "Stop".
        media: the media shown.
        note: the observation file's note column (a fixation's point, for .vexo exports).
    """

    __slots__ = ("name", "date", "start_time", "time", "event", "action", "media", "note")

    def __init__(self, name: str, date: str, start_time: str, time: memoryview, event: TextColumn,
                 action: TextColumn, media: TextColumn, note: TextColumn) -> None:
        self.name = name
        self.date = date
        self.start_time = start_time
        self.time = time
        self.event = event
        self.action = action
        self.media = media
        self.note = note

    def __len__(self) -> int:
        return len(self.time)

    def __repr__(self) -> str:
        return (f"Observation(name={self.name!r}, date={self.date!r}, start_time={self.start_time!r}, "
                f"{len(self)} events)")


_TEXT_COLUMNS = ("event", "action", "media", "note")


def _read(source: Source, format: Optional[str], progress: Progress, cancel: Optional[CancelToken]) -> Any:
    if isinstance(source, (str, os.PathLike)):
        outcome, columns = _core.read_file(source, format=format, progress=progress, cancel=cancel)
        shown: Optional[str] = os.fsdecode(source)
    else:
        if format is None:
            raise ValueError("an export given as bytes needs format='tsv' or format='vexo': "
                             "without a file name there is no extension to pick the format")
        outcome, columns = _core.read_bytes(source, format=format, progress=progress, cancel=cancel)
        shown = None
    _raise_failure(outcome, shown, written=False)
    return columns


def read_observations(
    source: Source,
    *,
    format: Optional[str] = None,
    progress: Progress = None,
    cancel: Optional[CancelToken] = None,
) -> List[Observation]:
    """Converts one export in memory and returns its observation files, in creation order, as columns.

    Nothing is written to disk. A path is read as a stream: memory grows with the events, never with
    the export. The source, format, progress and cancel are as for convert().

    Returns:
        One Observation per observation file that convert() would create.

    Raises:
        ConversionError, UnknownExtensionError, KeyboardInterrupt: as convert() does (a failed export
            leaves nothing behind here).
        ValueError: a time in the observation files is no whole number of 64 bits (a .tsv export's
            timestamps are passed on as they are written); convert() writes such files as they are.
    """
    columns = _read(source, format, progress, cancel)
    time = memoryview(columns["time"])
    texts = {name: (memoryview(columns[name][0]), columns[name][1]) for name in _TEXT_COLUMNS}
    observations = []
    for name, date, start_time, first, count in columns["files"]:
        rows = slice(first, first + count)
        observations.append(Observation(
            name=name, date=date, start_time=start_time, time=time[rows],
            **{column: TextColumn(codes[rows], values) for column, (codes, values) in texts.items()}))
    return observations


def to_dataframe(
    source: Source,
    *,
    format: Optional[str] = None,
    progress: Progress = None,
    cancel: Optional[CancelToken] = None,
) -> "pandas.DataFrame":
    """Converts one export in memory and returns its observation files as one pandas.DataFrame.

    One row per Start or Stop event, in the order of the files and of their rows, with the columns
    file (the observation file's name), time (int64), event, action ("Start"/"Stop"), media, note,
    date and start_time; every text column is categorical. The same data as read_observations(),
    whose arguments and errors apply; memory grows with the events, never with the export.

    Raises:
        ImportError: pandas is not installed (read_observations() needs no pandas).
    """
    try:
        import numpy
        import pandas
    except ImportError as error:
        raise ImportError(
            "vemox_convert.to_dataframe needs pandas, which is not installed here: install it (Debian: "
            "apt install python3-pandas; otherwise pip install pandas), or use "
            "vemox_convert.read_observations(), which gives the same columns without pandas") from error

    columns = _read(source, format, progress, cancel)
    files = columns["files"]
    file_codes = numpy.frombuffer(columns["file"], dtype=numpy.int32)

    def categorical(codes: Any, texts: Sequence[str]) -> Any:
        return pandas.Categorical.from_codes(codes, categories=pandas.Index(texts, dtype=object))

    def per_file(field: int) -> Any:
        codes, texts = pandas.factorize(pandas.Index([entry[field] for entry in files], dtype=object))
        return categorical(numpy.asarray(codes, dtype=numpy.int32)[file_codes], list(texts))

    data = {"file": categorical(file_codes, [entry[0] for entry in files]),
            "time": numpy.frombuffer(columns["time"], dtype=numpy.int64)}
    for name in _TEXT_COLUMNS:
        codes, texts = columns[name]
        data[name] = categorical(numpy.frombuffer(codes, dtype=numpy.int32), texts)
    data["date"] = per_file(1)
    data["start_time"] = per_file(2)
    return pandas.DataFrame(data, copy=False)
