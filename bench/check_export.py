#!/usr/bin/env python3
"""Checks a generated export against the rules of its format and, on request, writes the observation
files that those rules give for it, so that a converter's output can be compared with an independent,
plain (and slow) reading of the same rules. Meant for files of a few MB.

    check_export.py FILE [--reference DIR] [--digest] [--keep-line-after-header]

A ".tsv" export is read as its header step and row scan define it; a ".vexo" export section by section.
Exit status 0 when the file is well formed (every check passed), 1 otherwise.
"""

import argparse
import collections
import hashlib
import os
import re
import statistics
import sys

FORBIDDEN = set(b'/:*?\\"<>|')
ROLE_NAMES = {
    "compact": ["RecordingName", "RecordingDate", "RecordingTimestamp", "MediaName", "LocalTimeStamp", "MarvoProjectName"],
    "spaced": ["Recording name", "Recording date", "Recording timestamp", "Recording media name", "Recording start time",
               "Project name"],
}
AOI_PATTERN = {"compact": (b"AOI[", b"]Hit"), "spaced": (b"AOI hit [", b"]")}
INFO_HEADER = b"ID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION"
TAGS = {b"[RecordingColumnInfo]": ("info", "recording"), b"[DataColumnInfo]": ("info", "data"),
        b"[MediaColumnInfo]": ("info", "media"), b"[EventColumnInfo]": ("info", "event"),
        b"[Recording]": ("rows", "recording"), b"[Data]": ("rows", "data"), b"[Media]": ("rows", "media"),
        b"[Event]": ("rows", "event")}


class Problems:
    def __init__(self):
        self.items = []

    def add(self, text):
        if len(self.items) < 20:
            print("problem:", text)
        self.items.append(text)


def skip_to_printable(data):
    i = 0
    while i < len(data) and not 0x20 <= data[i] <= 0x7E:
        i += 1
    return i


def lines_of(data, start):
    """The lines from `start`: LF ends a line, a CR right before it is dropped; a last line without LF counts."""
    body = data[start:]
    lines = body.split(b"\n")
    ends_with_lf = body.endswith(b"\n")
    if ends_with_lf:
        lines.pop()
    result = [line[:-1] if line.endswith(b"\r") and (i < len(lines) - 1 or ends_with_lf) else line
              for i, line in enumerate(lines)]
    return result, ends_with_lf


def check_line_ends(data, start, problems):
    """Every line ends alike: all with CR LF or all with a bare LF, the last one included."""
    body = data[start:]
    lf = body.count(b"\n")
    crlf = body.count(b"\r\n")
    if crlf not in (0, lf):
        problems.add(f"{lf - crlf} of {lf} line ends are a bare LF, the others CR LF")
    if body.count(b"\r") != crlf:
        problems.add("a CR stands elsewhere than before LF")
    if not body.endswith(b"\n"):
        problems.add("the file does not end with a line end")
    return "CR LF" if crlf == lf else "LF"


def observation_name(part1, part2, part3):
    name = b"Zelvan-" + (part1 + b" " if part1 else b"") + part2 + b" " + part3
    return bytes(0x2D if byte in FORBIDDEN else byte for byte in name)


class ObservationFolder:
    """The observation files as the writer lays them out: unique names, header, "0" row, event rows."""

    def __init__(self):
        self.files = {}  # name -> list of lines
        self.current = None

    def open(self, part1, part2, part3):
        base = observation_name(part1, part2, part3).decode("utf-8", "surrogateescape")
        name, counter = base + ".txt", 1
        while name in self.files:
            name, counter = f"{base}({counter}).txt", counter + 1
        self.files[name] = []
        self.current = self.files[name]

    def header(self, first, second):
        self.current.append(first + b"\t" + second)

    def row(self, *fields):
        if self.current is not None:
            self.current.append(b"".join(field + b"\t" for field in fields))

    def contents(self):
        """Each file's name and bytes."""
        return {name: b"".join(line.replace(b"\n", b"\r\n") + b"\r\n" for line in lines)
                for name, lines in self.files.items()}

    def write(self, folder):
        os.makedirs(folder, exist_ok=True)
        for name, content in self.contents().items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)

    def digest(self):
        """The digest that bench/output_checksum.cmake takes of a folder holding these files: a line
        "<sha256 of the content>  <name>" per file in name order, and the SHA-256 of those lines."""
        manifest = "".join(f"{hashlib.sha256(content).hexdigest()}  {name}\n"
                           for name, content in sorted(self.contents().items()))
        return hashlib.sha256(manifest.encode("utf-8", "surrogateescape")).hexdigest()


def check_tsv(data, problems, keep_line_after_header):
    start = skip_to_printable(data)
    if start not in (0, 3):
        problems.add(f"{start} bytes before the header")
    line_end = check_line_ends(data, start, problems)
    lines, _ = lines_of(data, start)
    header = lines[0]
    dialect = "compact" if b"RecordingName" in header else "spaced" if b"Recording name" in header else None
    if dialect is None:
        problems.add("header holds neither recognition text")
        return None
    if dialect == "spaced" and b"RecordingName" in header:
        problems.add("spaced header contains RecordingName")
    names = header.split(b"\t")
    roles = {}
    for role, name in enumerate(ROLE_NAMES[dialect]):
        found = [k for k, field in enumerate(names) if field == name.encode()]
        if len(found) != 1:
            problems.add(f"role column {name!r} found {len(found)} times")
        if found:
            roles[role] = found[0]
    prefix, suffix = AOI_PATTERN[dialect]
    aois = {k: field[len(prefix):len(field) - len(suffix)] for k, field in enumerate(names)
            if len(field) >= len(prefix) + len(suffix) and field.startswith(prefix) and field.endswith(suffix)}
    other_prefix, other_suffix = AOI_PATTERN["spaced" if dialect == "compact" else "compact"]
    if any(field.startswith(other_prefix) and field.endswith(other_suffix) for field in names):
        problems.add("a column follows the other dialect's AOI pattern")
    after = len(names) - 1 - max(aois, default=len(names) - 1)
    print(f"dialect {dialect}; {line_end} line ends; {len(names)} columns, {len(aois)} AOI-hit columns "
          f"({after} columns after the last); {len(lines) - 1} data rows, "
          f"{(len(data) - len(lines[0])) / max(1, len(lines) - 1):.0f} bytes a row")

    # Structure of the rows: field counts, values of the AOI columns, recordings, timestamps.
    runs = {k: [] for k in aois}
    run_length = {k: 0 for k in aois}
    previous_hit = {k: None for k in aois}
    recordings = []
    previous_time = None
    steps = collections.Counter()
    empty_cells = 0
    rows_by_empty = collections.Counter()  # rows by the number of their empty AOI-hit cells
    for number, row in enumerate(lines[1:], start=2):
        fields = row.split(b"\t")
        if len(fields) != len(names):
            problems.add(f"line {number}: {len(fields)} fields, header has {len(names)}")
            continue
        name = fields[roles[0]]
        time = int(fields[roles[2]])
        if not recordings or recordings[-1] != name:
            if name in recordings:
                problems.add(f"line {number}: recording {name!r} comes back")
            recordings.append(name)
            if time != 0:
                problems.add(f"line {number}: a recording starts at {time} ms")
        elif time < previous_time:
            problems.add(f"line {number}: the time goes back from {previous_time} ms to {time} ms")
        else:
            steps[time - previous_time] += 1
        previous_time = time
        empty = 0
        for k in aois:
            value = fields[k]
            # An empty cell: the row's picture does not hold this AOI, which is not hit there.
            if value not in (b"0", b"1", b""):
                problems.add(f"line {number}: AOI-hit value {value!r}")
            empty += value == b""
            hit = value == b"1"
            if hit == previous_hit[k]:
                run_length[k] += 1
            else:
                if previous_hit[k]:
                    runs[k].append(run_length[k])
                previous_hit[k], run_length[k] = hit, 1
        empty_cells += empty
        rows_by_empty[empty] += 1
    rows = sum(rows_by_empty.values())
    print(f"{100 * empty_cells / max(1, rows * len(aois)):.1f} % of the AOI-hit cells empty; rows by empty cells: "
          + ", ".join(f"{count} empty {100 * n / max(1, rows):.1f} %" for count, n in sorted(rows_by_empty.items())))
    print("ms between rows of a recording: " + ", ".join(f"{step}: {n}" for step, n in sorted(steps.items())[:8]))
    print(f"rows per recording: {rows / max(1, len(recordings)):.1f}")
    hit_runs = [length for k in runs for length in runs[k]]
    print(f"{len(recordings)} recordings; {len(hit_runs)} runs of hits, rows per run: min {min(hit_runs, default=0)}, "
          f"median {statistics.median(hit_runs) if hit_runs else 0}, max {max(hit_runs, default=0)}")

    # The row scan: one file per run of rows of one recording, Start/Stop on every change of a hit.
    out = ObservationFolder()
    current = [b""] * 6
    previous = [b""] * 6
    current_hits = {}
    rows = lines[1:] if keep_line_after_header else lines[2:]
    for row in rows:
        fields = row.split(b"\t") if row else []
        previous_hits = dict(current_hits)
        for name in current_hits:
            current_hits[name] = False
        for k, field in enumerate(fields):
            if k in aois:
                current_hits.setdefault(aois[k], False)
                if field == b"1":
                    current_hits[aois[k]] = True
            for role, column in roles.items():
                if column == k:
                    previous[role], current[role] = current[role], field
        if current[0] != previous[0]:
            out.open(current[5], current[1], current[0])
            out.header(current[1], current[4])
            out.row(b"0", b"", b"", b"", b"")
        for name in sorted(current_hits):
            if name in previous_hits and previous_hits[name] != current_hits[name]:
                out.row(current[2], name, b"Start" if current_hits[name] else b"Stop", current[3], b"")
    return out


def strtoull(text):
    match = re.match(rb"[ \t\n\v\f\r]*([+-]?)([0-9]+)", text)
    if not match:
        return None
    value = int(match.group(2))
    if value >= 2 ** 64:
        return None
    return (-value) % 2 ** 64 if match.group(1) == b"-" else value


def is_blank(line):
    return all(byte in b" \t\n\v\f\r" for byte in line)


def check_vexo(data, problems):
    start = skip_to_printable(data)
    if start != 0:
        problems.add(f"{start} bytes before the header tag")
    check_line_ends(data, start, problems)
    lines, _ = lines_of(data, start)
    if lines[0] != b"[VemoxArgentDataExport]":
        problems.add("first line is not the header tag")
    if not re.fullmatch(rb"Version\t([0-9]+).([0-9]+)", lines[1]):
        problems.add("second line is not a version line")
    sections = {kind: {"infos": {}, "ids": [], "rows": [], "bytes": 0} for kind in ("recording", "data", "media", "event")}
    order = []
    i = 2
    while i < len(lines):
        line = lines[i]
        i += 1
        if line in TAGS:
            what, kind = TAGS[line]
            section = sections[kind]
            order.append(line.decode())
            if what == "info":
                if lines[i] != INFO_HEADER:
                    problems.add(f"{line!r}: the table header is wrong")
                i += 1
                while i < len(lines) and not is_blank(lines[i]):
                    fields = lines[i].split(b"\t")
                    if len(fields) < 7:
                        problems.add(f"line {i + 1}: column information with {len(fields) - 1} tabs")
                    else:
                        section["infos"][b"\t".join(fields[:-6])] = fields[-6:]
                    i += 1
            else:
                section["ids"] = lines[i].split(b"\t") if lines[i] else []
                if len(section["ids"]) != len(section["infos"]) or any(x not in section["infos"] for x in section["ids"]):
                    problems.add(f"{line!r}: the column line does not match its table")
                i += 1
                while i < len(lines) and not is_blank(lines[i]):
                    section["rows"].append(lines[i])
                    section["bytes"] += len(lines[i]) + 2
                    i += 1
                if kind == "recording" and not section["rows"]:
                    problems.add("[Recording] without rows")
            if i < len(lines):
                i += 1  # the blank line that ends a table or a section
        elif not is_blank(line):
            problems.add(f"line {i}: {line[:40]!r} between sections")
    print("sections:", ", ".join(order))
    for kind in ("data", "event"):
        columns = len(sections[kind]["ids"])
        bad = sum(1 for row in sections[kind]["rows"] if len(row.split(b"\t")) != columns)
        if bad:
            problems.add(f"{bad} [{kind}] rows with a field count other than {columns}")
    recording, event = sections["recording"], sections["event"]
    if len(recording["rows"][0].split(b"\t")) != len(recording["ids"]):
        problems.add("the first recording row has the wrong field count")
    unit = event["infos"].get(b"RecordingTimestamp", [b""] * 6)[2]
    print(f"{len(sections['data']['ids'])} data columns, {len(sections['data']['rows'])} data rows "
          f"({100 * sections['data']['bytes'] / len(data):.1f} % of the file); {len(event['rows'])} event rows, "
          f"[Event] section {event['bytes']} bytes; timestamp unit {unit.decode()!r}")

    # The event conversion: one file named after the first recording row, marks in time order.
    values = dict(zip(recording["ids"], recording["rows"][0].split(b"\t")))
    def text(key, default):
        return values[key] if key in values else default
    project, name = text(b"ProjectName", b"UnknownProject"), text(b"RecordingName", b"UnknownRecording")
    date, start_time = text(b"RecordingDate", b"1970-01-01"), text(b"RecordingStartTime", b"00:00:00.000")
    out = ObservationFolder()
    out.open(project, date, name)
    out.header(date, start_time)
    out.row(b"0", b"", b"", b"", b"")
    timeline = []
    categories = {}
    for row in event["rows"]:
        fields = dict(zip(event["ids"], row.split(b"\t")))
        category, kind = fields.get(b"Category", b""), fields.get(b"Type", b"")
        categories[(category, kind)] = categories.get((category, kind), 0) + 1
        if not (category == b"AOI" or (category == b"EyeMovement" and kind == b"Fixation")):
            continue
        begin = strtoull(fields.get(b"RecordingTimestamp", b""))
        duration = strtoull(fields.get(b"Duration", b""))
        if begin is None or duration is None:
            problems.add("an accepted event row without a readable time")
            continue
        if unit != b"ms":
            begin //= 1000
        if category == b"EyeMovement":
            texts = (category + b" - " + kind, b"",
                     b"X=" + fields.get(b"FixationPointX", b"") + b" Y=" + fields.get(b"FixationPointY", b""))
        else:
            texts = (fields.get(b"AoiName", b"") + b" - " + kind, fields.get(b"MediaName", b""), b"")
        timeline.append((begin, len(timeline), texts, b"Start"))
        timeline.append(((begin + duration) % 2 ** 64, len(timeline), texts, b"Stop"))
    print("event rows:", ", ".join(f"{c.decode()}/{k.decode()} {n}" for (c, k), n in sorted(categories.items())))
    for time, _, (mark, media, point), kind in sorted(timeline):
        out.row(str(time).encode(), mark, kind, media, point)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file")
    parser.add_argument("--reference", metavar="DIR", help="write the observation files that the rules give here")
    parser.add_argument("--digest", action="store_true",
                        help="print the digest that bench/output_checksum.cmake would take of those files")
    parser.add_argument("--keep-line-after-header", action="store_true",
                        help="take the line right after a .tsv header as the first row of the scan")
    args = parser.parse_args()
    with open(args.file, "rb") as source:
        data = source.read()
    problems = Problems()
    if args.file.endswith(".tsv"):
        out = check_tsv(data, problems, args.keep_line_after_header)
    elif args.file.endswith(".vexo"):
        out = check_vexo(data, problems)
    else:
        sys.exit("check_export.py: the file must end in .tsv or .vexo")
    if out is not None:
        print(f"{len(out.files)} observation files, {sum(len(lines) for lines in out.files.values())} lines")
        if args.reference:
            out.write(args.reference)
        if args.digest:
            print(f"digest of the observation files {out.digest()}")
    print("well formed" if not problems.items else f"{len(problems.items)} problems")
    return 0 if not problems.items else 1


if __name__ == "__main__":
    sys.exit(main())
