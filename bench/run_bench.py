#!/usr/bin/env python3
"""End-to-end throughput of the converters on every shape of export, against `wc -l` on the same warm file.

For each shape (see SHAPES and bench/README.md) the generated file of the given size and seed is taken
from the cache folder (written by vemox-bench-gen when missing or older than the generator), read once
to warm the page cache and converted once unmeasured (which also tells how many observation files a
conversion writes); then, round after round, `cat FILE` (to /dev/null), `wc -l FILE` and the conversion
into a fresh empty folder are run and timed, the last two back to back (in turns one or the other
first). The first rounds (--warm-up) run the same way but are not counted: the machine settles in
them. For the shape with many recordings, `vemox-bench-touch N FOLDER`, which creates and closes as
many empty files as the conversion writes, in a fresh folder of the same place, is timed in the same
round. Each run's peak resident memory is the ru_maxrss that wait4 reports for exactly that child.

The time limit of a shape is judged on the median over the rounds of the ratio of each round's PAIR:
the conversion's time over `wc -l`'s time of the same round (over `wc -l` plus the file-creating loop
for the shape with many recordings). Both runs of a pair see the machine in the same state, so the
ratio holds still where the times themselves drift with other work on a shared machine. The headline
gives the worst ratio per format.

With --wine (or --windows EXE) each round also times the Windows build of vemox-convert under Wine on
the same file, and Wine's own start-up (`wine EXE --version`) apart, for comparison only.

Unless --no-python is given, each round also converts the file from Python (bench/python/convert.py,
the package vemox_convert of the linux build, under Debian's python3) right beside the conversion by
vemox-convert; that pair's ratio is judged against its own limit. For the default .tsv shape the
benchmark then times to_dataframe() (bench/python/to_dataframe_events.py) against the pandas.read_csv
script that a researcher would otherwise write for the same table (bench/python/read_csv_events.py),
back to back, and judges the time and peak-memory ratios of those pairs.

With --web PAGE (or --web-only PAGE) the converter page converts the exports of WEB_SHAPES in headless
Chromium (web/bench/page_bench.mjs), round after round paired with a plain read of the same file in
blocks by the page's reading worker, and is judged on the median pair ratio, on the browser's peak
memory above an empty tab, and on the engine's WebAssembly memory for a .tsv; the native conversion of
the same file is timed too, for the ratio between them.

Run it through bench/run_bench.sh, which builds what it needs first.
"""

import argparse
import collections
import hashlib
import json
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1024 * 1024
GB = 1e9  # CPU time is given per 10^9 bytes of input
BASE_MEMORY = 16 * MIB
# What each observation file created may add: the outcome and the JSON record list every file created,
# as paths (a few hundred bytes each with the standard library's path), so a source of tens of
# thousands of recordings holds that list; nothing else grows with the file.
FILE_MEMORY = 512

# generator: the format and options given to vemox-bench-gen; time_limit: the most that the median
# pair ratio may be (None: reported only); event_memory: whether the memory limit grows by twice the
# "[Event]" section, which the converter keeps to put its marks in time order; files_cost: whether the
# pair's reference adds the file-creating loop; quick: part of the --quick subset.
Shape = collections.namedtuple("Shape", "name extension generator time_limit event_memory files_cost quick")
SHAPES = [
    Shape("tsv-uniform", ".tsv", ["tsv-compact", "--shape", "uniform"], 1.3, False, False, True),
    Shape("tsv-uniform-spaced", ".tsv", ["tsv-spaced", "--shape", "uniform"], 1.3, False, False, False),
    Shape("tsv-media", ".tsv", ["tsv-compact"], 1.3, False, False, True),
    Shape("tsv-media-spaced", ".tsv", ["tsv-spaced"], 1.3, False, False, False),
    Shape("tsv-newer", ".tsv", ["tsv-spaced", "--names", "newer"], 1.3, False, False, False),
    Shape("tsv-lf", ".tsv", ["tsv-compact", "--line-end", "lf"], 1.3, False, False, False),
    Shape("tsv-aois2", ".tsv", ["tsv-compact", "--aois", "2"], 1.3, False, False, False),
    Shape("tsv-aois200", ".tsv", ["tsv-compact", "--aois", "200"], 1.3, False, False, False),
    Shape("tsv-after", ".tsv", ["tsv-compact", "--after-aoi-columns", "12"], 1.3, False, False, False),
    Shape("tsv-recordings", ".tsv", ["tsv-compact", "--rows-per-recording", "40"], 1.3, False, True, True),
    Shape("tsv-narrow", ".tsv", ["tsv-compact", "--shape", "narrow"], 1.3, False, False, True),
    Shape("tsv-sensor", ".tsv", ["tsv-compact", "--shape", "sensor"], 1.3, False, False, True),
    Shape("vexo", ".vexo", ["vexo"], 1.0, True, False, True),
    Shape("vexo-events", ".vexo", ["vexo", "--event-share", "5"], 1.5, True, False, True),
    Shape("vexo-events20", ".vexo", ["vexo", "--event-share", "20"], None, True, False, False),
]
# Exports that no analysis suite writes but a broken or hostile one could, for the memory bound: a
# conversion's peak memory is judged (the time is reported), whatever the line length or the width of
# a column table. make(path) writes the export and returns what it adds to the memory limit.
Hostile = collections.namedtuple("Hostile", "name extension make description")
HOSTILE_TSV_MEMORY = 32 * MIB


def make_sparse_tsv(path):
    """A valid header and one row of 5 GiB, its last value "1" then NUL bytes up to the end: a sparse file
    of one line without a line break."""
    with open(path, "wb") as export:
        export.write(b"RecordingName\tRecordingTimestamp\tAOI[x]Hit\nR\t1\t1")
        export.truncate(5 << 30)
    return 0


def make_long_line_tsv(path):
    """Rows around one of 1 GiB: its AOI-hit value and then a 1 GiB field past the header's columns."""
    with open(path, "wb") as export:
        export.write(b"RecordingName\tRecordingTimestamp\tAOI[x]Hit\r\nR\t1\t0\r\nR\t2\t1\t")
        block = b"x" * MIB
        for _ in range(1024):
            export.write(block)
        export.write(b"\r\nR\t3\t0\r\n")
    return 0


def make_wide_vexo(path):
    """2,000,000 event columns, described in "[EventColumnInfo]" and named by the "[Event]" column line,
    with no event row. Returns the bytes of that table and that line, which the converter keeps."""
    recording = ["ProjectName", "RecordingName", "RecordingDate", "RecordingStartTime"]
    ids = [f"EventColumn{column}" for column in range(2_000_000)]

    def info(tag, names):
        rows = "".join(f"{name}\t{name} name\ttext\t\t\t\tabout {name}\n" for name in names)
        return f"[{tag}ColumnInfo]\nID\tUSER_FRIENDLY_NAME\tDATA_TYPE\tUNIT\tSENSOR\tCOORDINATE_SYSTEM\tDESCRIPTION\n{rows}\n"

    table = info("Event", ids)
    line = "\t".join(ids)
    with open(path, "w", encoding="ascii", newline="") as export:
        export.write("[VemoxArgentDataExport]\nVersion\t1.0\n")
        export.write(info("Recording", recording))
        export.write("[Recording]\n" + "\t".join(recording) + "\nP\tR\tD\tT\n\n")
        export.write(table)
        export.write("[Event]\n" + line + "\n\n")
    return len(table) + len(line)


HOSTILE = [
    Hostile("tsv-line-5g-sparse", ".tsv", make_sparse_tsv, "one 5 GiB line (sparse)"),
    Hostile("tsv-line-1g", ".tsv", make_long_line_tsv, "a 1 GiB line among short ones"),
    Hostile("vexo-columns-2m", ".vexo", make_wide_vexo, "2,000,000 event columns"),
]

# The names of the first benchmark, which had only these.
ALIASES = {"tsv-compact": "tsv-uniform", "tsv-spaced": "tsv-uniform-spaced"}
QUICK_SIZE_MB = 32
# The page: which shapes it converts, and its limits: time over the plain read in blocks, the browser's
# memory above an empty tab, the engine's WebAssembly memory for a .tsv.
WEB_SHAPES = ("tsv-media", "vexo")
WEB_TIME_LIMIT = 2.0
WEB_MEMORY_LIMIT = 256 * MIB
WEB_WASM_LIMIT = 64 * MIB
QUICK_RUNS = 3

# The Python rows: the package under Debian's interpreter (whose pandas the scripts use). Converting from
# Python may take at most PYTHON_CONVERT_LIMIT times what vemox-convert takes; to_dataframe() must be at
# least DATAFRAME_SPEEDUP times faster than the pandas.read_csv script, in at most DATAFRAME_MEMORY_SHARE
# of its peak memory, on the shapes in DATAFRAME_SHAPES.
DEBIAN_PYTHON = "/usr/bin/python3"
PYTHON_CONVERT_LIMIT = 1.1
DATAFRAME_SPEEDUP = 30
DATAFRAME_MEMORY_SHARE = 0.1
DATAFRAME_SHAPES = ("tsv-media",)
PANDAS_RUNS = 3

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_WINDOWS = os.path.join("build", "windows", "cli", "vemox-convert.exe")

MEASURE = None  # vemox-bench-measure, set in main()

Measured = collections.namedtuple("Measured", "seconds cpu peak status")


def run_measured(command, env=None, output=None):
    """Runs one command through vemox-bench-measure; returns its wall and CPU seconds, peak RSS and status.
    Its standard output goes to `output` (a file), or nowhere."""
    with tempfile.TemporaryFile() as errors:
        status = subprocess.call([MEASURE] + command, stdout=output or subprocess.DEVNULL, stderr=errors, env=env)
        errors.seek(0)
        lines = errors.read().decode(errors="replace").splitlines()
    if not lines or not lines[-1].startswith("measured "):
        sys.exit(f"run_bench: could not run {command[0]}: {lines}")
    if status != 0:
        sys.stderr.write("\n".join(lines[:-1]) + "\n")
    wall, user, system, peak_kib, _ = lines[-1].split()[1:]
    return Measured(float(wall), float(user) + float(system), int(peak_kib) * 1024, status)


def cached_export(generator, folder, shape, size_mb, seed):
    path = os.path.join(folder, f"{shape.name}-{size_mb:g}MiB-seed{seed}{shape.extension}")
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
        print(f"generating {path} ...", flush=True)
        begin = time.perf_counter()
        partial = path + ".partial"
        subprocess.run([generator, shape.generator[0], f"{size_mb:g}", str(seed), partial] + shape.generator[1:],
                       check=True)
        os.replace(partial, path)
        print(f"  {os.path.getsize(path) / MIB:.0f} MiB in {time.perf_counter() - begin:.1f} s", flush=True)
    return path


def event_section_bytes(path):
    """Size of the "[Event]" section of a sectioned export: from its tag line to the first blank line or the end."""
    with open(path, "rb") as source, mmap.mmap(source.fileno(), 0, access=mmap.ACCESS_READ) as data:
        begin = data.rfind(b"\n[Event]\r\n")
        if begin < 0:
            return 0
        end = data.find(b"\r\n\r\n", begin + 1)
        return (len(data) if end < 0 else end + 2) - (begin + 1)


def folder_digest(folder):
    digest = hashlib.sha256()
    names = sorted(os.listdir(folder))
    for name in names:
        digest.update(name.encode("utf-8", "surrogateescape") + b"\0")
        with open(os.path.join(folder, name), "rb") as output:
            digest.update(hashlib.sha256(output.read()).digest())
    return digest.hexdigest()[:16], len(names)


class Wine:
    """The Windows build of vemox-convert, run under Wine in the project's prefix."""

    def __init__(self, exe):
        self.exe = os.path.abspath(exe)
        # The prefix and settings that the Windows tests use; sourcing also creates the prefix once.
        listed = subprocess.run(["bash", "-c", 'source scripts/wine-env.sh >&2 && env -0'], cwd=ROOT, check=True,
                                stdout=subprocess.PIPE).stdout
        self.env = dict(item.split("=", 1) for item in listed.decode(errors="surrogateescape").split("\0") if "=" in item)
        self.env["WINEDEBUG"] = "-all"

    @staticmethod
    def path(linux_path):
        return "Z:" + os.path.abspath(linux_path).replace("/", "\\")

    def version(self):
        return ["wine", self.exe, "--version"]

    def convert(self, source, destination):
        return ["wine", self.exe, "--quiet", "--on-error", "stop", "-o", self.path(destination), self.path(source)]

    def warm_up(self):
        """Makes sure a Wine server runs (it stays a few seconds after its last program), so that the
        start-up measured next is that of one more program, not of Wine itself."""
        subprocess.run(self.version(), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Python:
    """The package vemox_convert as the linux build lays it out (<build>/python), run by Debian's python3."""

    def __init__(self, build):
        self.folder = os.path.abspath(os.path.join(build, "python"))
        # Its bytecode is written beside it once and kept, as for an installed package (the wheel takes
        # none of it).
        self.env = dict(os.environ, PYTHONPATH=self.folder)
        self.env.pop("PYTHONDONTWRITEBYTECODE", None)

    def available(self):
        package = os.path.join(self.folder, "vemox_convert")
        return os.path.exists(DEBIAN_PYTHON) and os.path.isdir(package) and \
            any(name.startswith("_core.") for name in os.listdir(package))

    @staticmethod
    def script(name, *arguments):
        return [DEBIAN_PYTHON, os.path.join(ROOT, "bench", "python", name)] + list(arguments)

    def convert(self, source, destination):
        return self.script("convert.py", source, destination), self.env


def compare_dataframe(python, path, runs):
    """to_dataframe() against the pandas.read_csv script on the same warm file, back to back, in turns one
    or the other first. Returns the measurements of each and, per round, the script's time over
    to_dataframe()'s and to_dataframe()'s peak memory over the script's."""
    run_measured(["cat", path])
    commands = {"to_dataframe": python.script("to_dataframe_events.py", path),
                "read_csv": python.script("read_csv_events.py", path)}
    results = {name: [] for name in commands}
    for round_number in range(runs):
        for name in list(commands) if round_number % 2 == 0 else reversed(list(commands)):
            measured = run_measured(commands[name], python.env)
            if measured.status != 0:
                sys.exit(f"run_bench: {' '.join(commands[name])} failed with exit status {measured.status}")
            results[name].append(measured)
    speedups = [r.seconds / t.seconds for t, r in zip(results["to_dataframe"], results["read_csv"])]
    memory = [t.peak / r.peak for t, r in zip(results["to_dataframe"], results["read_csv"])]
    return results, speedups, memory


def release_other_exports(folder, keep):
    """Gives the page cache of every file in `folder` but `keep` back to the system. The exports of a full
    run take about 17 GB, as much as the memory of the machine: with their pages all cached, memory that a
    conversion takes afresh comes from reclaiming them while it runs, at random and slowly (hundreds of
    megabytes on the event-heavy shapes). The file measured stays cached; only the others go."""
    for entry in os.scandir(folder):
        if entry.is_file(follow_symlinks=False) and entry.path != keep:
            fd = os.open(entry.path, os.O_RDONLY)
            try:
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def convert_into(command, destination, digests, env=None, output=None):
    fresh_folder(destination)
    measured = run_measured(command, env, output)
    if measured.status != 0:
        sys.exit(f"run_bench: {' '.join(command)} failed with exit status {measured.status}")
    digests.add(folder_digest(destination))
    shutil.rmtree(destination)
    return measured


def touch_into(touch, count, destination):
    fresh_folder(destination)
    measured = run_measured([touch, str(count), destination])
    if measured.status != 0:
        sys.exit(f"run_bench: {touch} failed with exit status {measured.status}")
    shutil.rmtree(destination)
    return measured


def measure_file(shape, path, converter, touch, wine, python, runs, warm_up, work):
    size = os.path.getsize(path)
    run_measured(["cat", path])  # warm the page cache
    outputs = {"convert": set(), "wine convert": set(), "python convert": set()}
    # One conversion unmeasured: it warms what the conversions share and tells how many files they write.
    convert_into(converter(path, os.path.join(work, "out-warm")), os.path.join(work, "out-warm"), outputs["convert"])
    files = next(iter(outputs["convert"]))[1]

    names = ["cat", "wc -l"] + (["touch"] if shape.files_cost else []) + ["convert"]
    names += ["python convert"] if python else []
    names += ["wine start-up", "wine convert"] if wine else []
    results = {name: [] for name in names}
    pairs = []
    python_pairs = []  # per round: (the convert() call's time, the whole script's) over vemox-convert's time
    calls = []  # the convert() call's own wall and CPU time, as the script measured them
    # The first rounds after a shape's file is warmed are slower for the conversion alone, which takes
    # memory afresh where wc -l takes none (see bench/README.md): they run as every other round but
    # count for nothing, so the pairs measure the state the machine settles in.
    for round_number in range(-warm_up, runs):
        if round_number == 0 and warm_up > 0:
            print(f"  not counted: pair ratios {', '.join(f'{p:.2f}' for p in pairs)}"
                  + (f"; from Python {', '.join(f'{p[0]:.3f}' for p in python_pairs)}" if python else ""), flush=True)
            for measured in results.values():
                measured.clear()
            del pairs[:], python_pairs[:], calls[:]
        results["cat"].append(run_measured(["cat", path]))
        destination = os.path.join(work, f"out-{round_number}")

        def reference():
            results["wc -l"].append(run_measured(["wc", "-l", path]))
            if shape.files_cost:
                results["touch"].append(touch_into(touch, files, os.path.join(work, f"touch-{round_number}")))

        def conversion():
            results["convert"].append(convert_into(converter(path, destination), destination, outputs["convert"]))

        def from_python():
            command, env = python.convert(path, destination)
            with tempfile.TemporaryFile() as said:
                results["python convert"].append(
                    convert_into(command, destination, outputs["python convert"], env, said))
                said.seek(0)
                calls.append(tuple(float(figure) for figure in said.read().split()[-2:]))
        # The pairs back to back, in turns one or the other first, so that neither always finds the state
        # the other leaves: the conversion sits between its reference and the conversion from Python.
        steps = [reference, conversion] + ([from_python] if python else [])
        for step in steps if round_number % 2 == 0 else reversed(steps):
            step()
        base = results["wc -l"][-1].seconds + (results["touch"][-1].seconds if shape.files_cost else 0)
        pairs.append(results["convert"][-1].seconds / base)
        if python:
            cli = results["convert"][-1].seconds
            python_pairs.append((calls[-1][0] / cli, results["python convert"][-1].seconds / cli))
        if wine:
            wine.warm_up()
            measured = run_measured(wine.version(), wine.env)
            if measured.status != 0:
                sys.exit(f"run_bench: {' '.join(wine.version())} failed with exit status {measured.status}")
            results["wine start-up"].append(measured)
            results["wine convert"].append(
                convert_into(wine.convert(path, destination), destination, outputs["wine convert"], wine.env))
    for name, digests in outputs.items():
        if len(digests) > 1:
            sys.exit(f"run_bench: the conversions of {path} ({name}) wrote different outputs: {digests}")
    if wine and outputs["wine convert"] != outputs["convert"]:
        sys.exit(f"run_bench: the Windows build wrote other outputs than the Linux build for {path}: "
                 f"{outputs['wine convert']} against {outputs['convert']}")
    if python and outputs["python convert"] != outputs["convert"]:
        sys.exit(f"run_bench: the conversion from Python wrote other outputs than vemox-convert for {path}: "
                 f"{outputs['python convert']} against {outputs['convert']}")
    digest, files = next(iter(outputs["convert"]))
    labels = {"convert": os.path.basename(converter("", "")[0]), "touch": f"vemox-bench-touch {files}",
              "wine start-up": "wine vemox-convert.exe --version", "wine convert": "wine vemox-convert.exe",
              "python convert": "python3 bench/python/convert.py"}
    rows = {}
    for name, measured in results.items():
        seconds = statistics.median(m.seconds for m in measured)
        cpu = statistics.median(m.cpu for m in measured)
        reads = name not in ("wine start-up", "touch")  # these read nothing of the file: no rate
        rows[name] = {
            "command": labels.get(name, name),
            "seconds": seconds,
            "cpu": cpu,
            "cpu_per_gb": cpu / (size / GB) if reads else None,
            "mb_per_s": size / 1e6 / seconds if reads else None,
            "peak": max(m.peak for m in measured),
        }
    for row in rows.values():
        row["ratio"] = row["seconds"] / rows["wc -l"]["seconds"]
    if python:
        rows["python convert"]["call"] = statistics.median(wall for wall, _ in calls)
        rows["python convert"]["call cpu"] = statistics.median(cpu for _, cpu in calls)
    return size, rows, pairs, python_pairs, files, digest


class Verdict:
    def __init__(self, shape, size, pairs, files, peak, memory_limit, memory_text, events_share):
        self.shape = shape
        self.size = size
        self.pairs = pairs
        self.ratio = statistics.median(pairs)
        self.files = files
        self.peak = peak
        self.memory_limit = memory_limit
        self.memory_text = memory_text
        self.events_share = events_share
        self.time_ok = shape.time_limit is None or self.ratio <= shape.time_limit
        self.memory_ok = peak <= memory_limit

    @property
    def ok(self):
        return self.time_ok and self.memory_ok

    def reference(self):
        return "wc -l + touch" if self.shape.files_cost else "wc -l"

    def limit_text(self):
        if self.shape.time_limit is None:
            return "reported only"
        return f"{self.shape.time_limit} x ({self.reference()})"


def judge(shape, path, size, rows, pairs, files):
    memory_limit = BASE_MEMORY
    memory_text = "16 MiB"
    events_share = None
    if shape.event_memory:
        events = event_section_bytes(path)
        memory_limit += 2 * events
        memory_text = f"16 MiB + 2 x {events / MIB:.1f} MiB [Event]"
        events_share = events / size
    if shape.files_cost:
        memory_limit += FILE_MEMORY * files
        memory_text += f" + {files} x {FILE_MEMORY} B"
    verdict = Verdict(shape, size, pairs, files, rows["convert"]["peak"], memory_limit, memory_text, events_share)
    verdict.reference_rate = rows["wc -l"]["mb_per_s"]
    # CPU time against the reference's: not judged, but it holds still when other work on the machine
    # stretches every wall time (and then the two cores no longer shorten the conversion).
    verdict.cpu_ratio = rows["convert"]["cpu"] / (rows["wc -l"]["cpu"] + (rows["touch"]["cpu"] if shape.files_cost else 0))
    time_word = "reported" if shape.time_limit is None else "ok" if verdict.time_ok else "OVER"
    events_text = "" if events_share is None else f"; [Event] {100 * events_share:.1f} % of the file"
    print(f"  time: median pair ratio {verdict.ratio:.2f} x ({verdict.reference()}) over "
          f"{', '.join(f'{p:.2f}' for p in pairs)} (limit {verdict.limit_text()}): {time_word}; "
          f"peak {verdict.peak / MIB:.1f} MiB (limit {memory_text} = {memory_limit / MIB:.1f} MiB): "
          f"{'ok' if verdict.memory_ok else 'OVER'}{events_text}", flush=True)
    return verdict


def measure_hostile(hostile, folder, converter, runs, work):
    """Peak memory and time of converting one hostile export (made once into `folder`), against its limit."""
    path = os.path.join(folder, hostile.name + hostile.extension)
    kept_path = path + ".kept"  # what make() returned, so that a later run need not make it again
    if not os.path.exists(path) or not os.path.exists(kept_path):
        print(f"making {path} ...", flush=True)
        kept = hostile.make(path + ".partial")
        os.replace(path + ".partial", path)
        with open(kept_path, "w") as note:
            note.write(str(kept))
    with open(kept_path) as note:
        kept = int(note.read())
    limit = HOSTILE_TSV_MEMORY if hostile.extension == ".tsv" else BASE_MEMORY + 2 * kept
    limit_text = "32 MiB" if hostile.extension == ".tsv" else f"16 MiB + 2 x {kept / MIB:.1f} MiB of column table"
    release_other_exports(folder, path)
    print(f"measuring {hostile.name}: {path} ({runs} rounds) ...", flush=True)
    # The first read of a sparse file's holes fills the page cache with zeros: unmeasured, as every export's
    # first read is.
    run_measured(["cat", path])
    measured = []
    for round_number in range(runs):
        destination = os.path.join(work, f"out-{round_number}")
        fresh_folder(destination)
        measured.append(run_measured(converter(path, destination)))
        shutil.rmtree(destination)
    size = os.path.getsize(path)
    row = {
        "name": hostile.name, "description": hostile.description, "size": size,
        "status": sorted({m.status for m in measured}),
        "seconds": statistics.median(m.seconds for m in measured),
        "cpu": statistics.median(m.cpu for m in measured),
        "peak": max(m.peak for m in measured), "limit": limit, "limit_text": limit_text,
    }
    row["ok"] = row["peak"] <= limit
    print(f"  exit status {row['status']}; peak {row['peak'] / MIB:.1f} MiB (limit {limit_text} = {limit / MIB:.1f} MiB): "
          f"{'ok' if row['ok'] else 'OVER'}; {row['seconds']:.2f} s", flush=True)
    return row


def headline(verdicts):
    """The worst pair ratio of each format, and how many of its shapes missed a limit."""
    lines = []
    for extension in (".tsv", ".vexo"):
        mine = [v for v in verdicts if v.shape.extension == extension]
        if not mine:
            continue
        worst = max(mine, key=lambda v: v.ratio)
        limited = [v for v in mine if v.shape.time_limit is not None]
        # The shape that misses its limit by the most, when that is not the worst ratio itself.
        tightest = max(limited, key=lambda v: v.ratio / v.shape.time_limit, default=None)
        over = [v.shape.name for v in mine if not v.ok]
        text = (f"HEADLINE {extension}: worst {worst.shape.name} at {worst.ratio:.2f} x ({worst.reference()}), "
                f"limit {worst.limit_text()}")
        if tightest is not None and tightest is not worst:
            text += (f"; furthest over its limit {tightest.shape.name} at {tightest.ratio:.2f} x "
                     f"({tightest.reference()}), limit {tightest.limit_text()}")
        text += f"; {len(over)} of {len(mine)} shapes miss a limit" + (f" ({', '.join(over)})" if over else "")
        # The ratios move with how fast this machine copies from the page cache at the time: the conversion
        # adds work of its own to the copy that wc -l makes, so the faster the copy, the higher the ratio.
        rate = statistics.median(v.reference_rate for v in mine)
        text += f"; wc -l read {rate / 1000:.1f} GB/s (median over the shapes)"
        lines.append(text)
    return lines


def measure_page(page, shape, path, converter, runs, work):
    """The page on one export (see WEB_SHAPES), and the native conversion of the same warm file."""
    run_measured(["cat", path])
    native = [convert_into(converter(path, os.path.join(work, "out-web")), os.path.join(work, "out-web"), set())
              for _ in range(runs)]
    result = subprocess.run(["node", os.path.join(ROOT, "web", "bench", "page_bench.mjs"), "--page", page,
                             "--runs", str(runs), path], check=True, stdout=subprocess.PIPE, text=True)
    measured = json.loads(result.stdout.strip().splitlines()[-1])
    rounds = measured["rounds"]
    row = {
        "shape": shape,
        "size": os.path.getsize(path),
        "read": statistics.median(r["read"] for r in rounds),
        "page": statistics.median(r["convert"] for r in rounds),
        "native": statistics.median(m.seconds for m in native),
        "pairs": [r["convert"] / r["read"] for r in rounds],
        "memory": measured["peakPss"] - measured["emptyPss"],
        "wasm": measured["wasmMemory"],
    }
    row["ratio"] = statistics.median(row["pairs"])
    row["time_ok"] = row["ratio"] <= WEB_TIME_LIMIT
    row["memory_ok"] = row["memory"] <= WEB_MEMORY_LIMIT and (shape.extension != ".tsv" or row["wasm"] <= WEB_WASM_LIMIT)
    print(f"  page: median pair ratio {row['ratio']:.2f} x (read in blocks) over "
          f"{', '.join(f'{p:.2f}' for p in row['pairs'])} (limit {WEB_TIME_LIMIT}); "
          f"{row['page'] / row['native']:.2f} x the native program; browser +{row['memory'] / MIB:.0f} MiB "
          f"(limit {WEB_MEMORY_LIMIT / MIB:.0f} MiB), WebAssembly memory {row['wasm'] / MIB:.0f} MiB", flush=True)
    return row


def print_page_table(rows, quick):
    print()
    print("The converter page in headless Chromium (opened from disk, the .zip target), against a plain read of the "
          "same file in blocks by the page's reading worker in the same rounds, and against vemox-convert; the "
          "browser's memory is the PSS of all its processes at its peak during the conversions less that of an "
          "empty tab:")
    print()
    print("| export | size | read in blocks | page | pair ratios (min - max) | median pair ratio | limit "
          "| vemox-convert | page / vemox-convert | browser memory above an empty tab | WebAssembly memory | verdict |")
    print("|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|")
    for r in rows:
        word = "ok" if r["time_ok"] and r["memory_ok"] else "OVER"
        if quick:
            word += ", not judged"
        print(f"| {r['shape'].name} | {r['size'] / MIB:.0f} MiB | {r['read']:.2f} s | {r['page']:.2f} s | "
              f"{min(r['pairs']):.2f} - {max(r['pairs']):.2f} | {r['ratio']:.2f} x (read) | {WEB_TIME_LIMIT} x (read), "
              f"{WEB_MEMORY_LIMIT / MIB:.0f} MiB | {r['native']:.3f} s | {r['page'] / r['native']:.2f} | "
              f"{r['memory'] / MIB:.0f} MiB | {r['wasm'] / MIB:.0f} MiB | {word} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size-mb", type=float,
                        help=f"size of each export in MiB (default 1024; {QUICK_SIZE_MB} with --quick)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int,
                        help=f"rounds of cat, wc -l and conversion (default 11; {QUICK_RUNS} with --quick)")
    parser.add_argument("--warm-up", type=int,
                        help="rounds run as the others before them but not counted (default 2; 0 with --quick)")
    parser.add_argument("--shapes", "--kinds", dest="shapes",
                        help="comma-separated subset of the shapes (default all: "
                             f"{','.join(s.name for s in SHAPES)}; tsv-compact and tsv-spaced name the uniform ones)")
    parser.add_argument("--quick", action="store_true",
                        help=f"a smoke test: the shapes {','.join(s.name for s in SHAPES if s.quick)} (unless --shapes "
                             f"names others) at {QUICK_SIZE_MB} MiB; the limits are printed but, at that size, not judged")
    parser.add_argument("--build", default="build/linux", help="build folder of the linux preset")
    parser.add_argument("--data", default="build/bench-data", help="cache folder of generated exports")
    parser.add_argument("--direct", action="store_true",
                        help="convert through vemox-bench-convert (the converter alone) instead of vemox-convert")
    parser.add_argument("--program", help="the converting program to run instead of the built one (for comparing builds)")
    parser.add_argument("--rewrite", action="store_true",
                        help="write each export anew before measuring: its pages are then as fresh as after saving "
                             "it, the state in which reading is fastest")
    parser.add_argument("--wine", action="store_true",
                        help=f"also time the Windows build of vemox-convert under Wine ({DEFAULT_WINDOWS} unless "
                             "--windows names another), for comparison only")
    parser.add_argument("--windows", metavar="EXE", help="the Windows vemox-convert to time under Wine (implies --wine)")
    parser.add_argument("--web", metavar="PAGE", help="also time the converter page PAGE (the web preset's build) on "
                                                      f"{' and '.join(WEB_SHAPES)} in headless Chromium")
    parser.add_argument("--web-only", metavar="PAGE", help="time only the converter page PAGE (no other shape)")
    parser.add_argument("--no-python", action="store_true",
                        help="leave out the Python rows (the conversion from Python, to_dataframe against pandas.read_csv)")
    parser.add_argument("--pandas-runs", type=int,
                        help=f"rounds of to_dataframe and the pandas.read_csv script (default {PANDAS_RUNS}; 1 with --quick)")
    args = parser.parse_args()
    size_mb = args.size_mb or (QUICK_SIZE_MB if args.quick else 1024)
    runs = args.runs or (QUICK_RUNS if args.quick else 11)
    warm_up = args.warm_up if args.warm_up is not None else 0 if args.quick else 2
    if runs < 1 or warm_up < 0 or not size_mb > 0:
        parser.error("--runs and --size-mb must be positive, --warm-up not negative")

    known = {s.name: s for s in SHAPES}
    known.update({h.name: h for h in HOSTILE})
    if args.shapes:
        wanted = [ALIASES.get(name, name) for name in args.shapes.split(",")]
    else:
        # The hostile exports take a full run's time and disk: not in a smoke test.
        wanted = [s.name for s in SHAPES if s.quick or not args.quick] + ([] if args.quick else [h.name for h in HOSTILE])
    unknown = [name for name in wanted if name not in known]
    if unknown:
        parser.error(f"unknown shapes {','.join(unknown)} (known: {','.join(known)}, {','.join(ALIASES)})")

    generator = os.path.join(args.build, "bench", "vemox-bench-gen")
    touch = os.path.join(args.build, "bench", "vemox-bench-touch")
    global MEASURE
    MEASURE = os.path.join(args.build, "bench", "vemox-bench-measure")
    if args.direct:
        program = args.program or os.path.join(args.build, "bench", "vemox-bench-convert")
        converter = lambda source, destination: [program, source, destination]
    else:
        program = args.program or os.path.join(args.build, "cli", "vemox-convert")
        converter = lambda source, destination: [program, "--quiet", "--on-error", "stop", "-o", destination, source]

    wine = None
    if args.wine or args.windows:
        if args.direct:
            parser.error("the Windows build is compared with vemox-convert: leave out --direct")
        exe = args.windows or DEFAULT_WINDOWS
        if not os.path.isfile(exe):
            parser.error(f"{exe} is missing: build it with `cmake --build --preset windows --target vemox-convert` "
                         "or run bench/run_bench.sh with --wine")
        wine = Wine(exe)

    python = None
    if not args.no_python:
        python = Python(args.build)
        if not python.available():
            print(f"run_bench: no Python package in {python.folder} (or no {DEBIAN_PYTHON}): the Python rows are "
                  "left out; bench/run_bench.sh builds it", flush=True)
            python = None
    pandas_runs = args.pandas_runs or (1 if args.quick else PANDAS_RUNS)

    os.makedirs(args.data, exist_ok=True)
    work = os.path.join(args.data, "work")
    os.makedirs(work, exist_ok=True)

    page = args.web_only or args.web
    load_before = os.getloadavg()[0]
    table = []
    verdicts = []
    python_rows = []  # (shape name, size, rows, pair ratios of the conversion from Python over vemox-convert)
    dataframes = []  # (shape name, size, measurements, speed-ups, memory shares)
    for shape in SHAPES:
        if shape.name not in wanted or args.web_only:
            continue
        path = cached_export(generator, args.data, shape, size_mb, args.seed)
        if args.rewrite:
            shutil.copyfile(path, path + ".partial")
            os.replace(path + ".partial", path)
        release_other_exports(args.data, path)
        print(f"measuring {shape.name}: {path} ({runs} rounds after {warm_up} not counted"
              f"{', with Wine' if wine else ''}{', with Python' if python else ''}) ...", flush=True)
        size, rows, pairs, python_pairs, files, digest = measure_file(shape, path, converter, touch, wine, python,
                                                                      runs, warm_up, work)
        print(f"  {files} observation files, digest {digest}")
        verdicts.append(judge(shape, path, size, rows, pairs, files))
        table.append((shape.name, size, rows))
        if python:
            python_rows.append((shape.name, size, rows, python_pairs))
            print(f"  from Python: convert() median pair ratio {statistics.median(p[0] for p in python_pairs):.3f} x "
                  f"vemox-convert over {', '.join(f'{p[0]:.3f}' for p in python_pairs)} (limit {PYTHON_CONVERT_LIMIT} x); "
                  f"the whole script {statistics.median(p[1] for p in python_pairs):.3f} x", flush=True)
        if python and shape.name in DATAFRAME_SHAPES:
            print(f"  to_dataframe against the pandas.read_csv script ({pandas_runs} rounds) ...", flush=True)
            results, speedups, memory = compare_dataframe(python, path, pandas_runs)
            dataframes.append((shape.name, size, results, speedups, memory))
            print(f"  to_dataframe: median {statistics.median(speedups):.1f} x faster, "
                  f"{100 * statistics.median(memory):.2f} % of the script's peak memory", flush=True)
    hostile_rows = [measure_hostile(h, args.data, converter, min(runs, 3), work) for h in HOSTILE
                    if h.name in wanted and not args.web_only]

    page_rows = []
    for shape in SHAPES:
        if page and shape.name in WEB_SHAPES:
            path = cached_export(generator, args.data, shape, size_mb, args.seed)
            release_other_exports(args.data, path)
            print(f"measuring the page on {shape.name}: {path} ({runs} rounds) ...", flush=True)
            page_rows.append(measure_page(page, shape, path, converter, runs, work))

    print()
    # Other work on the machine takes the core that reads ahead: the figures hold for an idle machine.
    print(f"{os.cpu_count()} cores; load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after; "
          f"{runs} rounds after {warm_up} not counted; medians; seed {args.seed}"
          f"{'; exports written anew' if args.rewrite else ''}; "
          f"CPU time is user + system, per GB = per 10^9 bytes of input")
    print()
    print("| export | size | command | median time | CPU time per GB | CPU time | throughput | peak memory "
          "| time / `wc -l` |")
    print("|---|---:|---|---:|---:|---:|---:|---:|---:|")
    for name, size, rows in table:
        for row in rows.values():
            per_gb = "-" if row["cpu_per_gb"] is None else f"{row['cpu_per_gb']:.3f} s"
            rate = "-" if row["mb_per_s"] is None else f"{row['mb_per_s']:.0f} MB/s"
            print(f"| {name} | {size / MIB:.0f} MiB | `{row['command']}` | {row['seconds']:.3f} s | {per_gb} | "
                  f"{row['cpu']:.3f} s | {rate} | {row['peak'] / MIB:.1f} MiB | {row['ratio']:.2f} |")

    print()
    print("Limits, judged on the median over the rounds of each round's pair ratio (the conversion's time over "
          "the reference's, measured back to back):")
    print()
    print("| export | size | observation files | pair ratios (min - max) | median pair ratio | time limit "
          "| CPU time / reference's | peak memory | memory limit | verdict |")
    print("|---|---:|---:|---:|---:|---|---:|---:|---|---|")
    for v in verdicts:
        word = "ok" if v.ok else "OVER"
        if v.shape.time_limit is None and v.memory_ok:
            word = "reported"
        if args.quick:
            word += ", not judged"
        print(f"| {v.shape.name} | {v.size / MIB:.0f} MiB | {v.files} | {min(v.pairs):.2f} - {max(v.pairs):.2f} | "
              f"{v.ratio:.2f} x ({v.reference()}) | {v.limit_text()} | {v.cpu_ratio:.2f} | {v.peak / MIB:.1f} MiB | "
              f"{v.memory_text} | "
              f"{word} |")

    if hostile_rows:
        print()
        print("Memory on exports that no analysis suite writes (judged on the peak; the time is reported):")
        print()
        print("| export | size | exit status | median time | CPU time | peak memory | memory limit | verdict |")
        print("|---|---:|---:|---:|---:|---:|---|---|")
        for row in hostile_rows:
            print(f"| {row['name']}: {row['description']} | {row['size'] / MIB:.0f} MiB | "
                  f"{', '.join(map(str, row['status']))} | {row['seconds']:.2f} s | {row['cpu']:.2f} s | "
                  f"{row['peak'] / MIB:.1f} MiB | {row['limit_text']} | {'ok' if row['ok'] else 'OVER'} |")

    if wine:
        print()
        print(f"Windows build under Wine ({wine.exe}), for comparison only. Wine's start-up is the median time of "
              "`wine vemox-convert.exe --version` with a Wine server already running; the last column takes it off "
              "the Windows time.")
        print()
        print("| export | Linux `vemox-convert` | under Wine | Wine start-up | Wine / Linux | without start-up |")
        print("|---|---:|---:|---:|---:|---:|")
        for name, size, rows in table:
            linux, windows, start = rows["convert"]["seconds"], rows["wine convert"]["seconds"], rows["wine start-up"]["seconds"]
            print(f"| {name} | {linux:.3f} s | {windows:.3f} s | {start:.3f} s | {windows / linux:.2f} | "
                  f"{(windows - start) / linux:.2f} |")

    if page_rows:
        print_page_table(page_rows, args.quick)
    python_ok = True
    if python_rows:
        print()
        print(f"The conversion from Python ({DEBIAN_PYTHON} bench/python/convert.py, vemox_convert of {python.folder}) "
              "beside vemox-convert in each round: the time of the convert() call over the program's time (the median "
              f"of these pair ratios is judged, limit {PYTHON_CONVERT_LIMIT} x) and the call's CPU time over the "
              "program's; then the whole script, with the interpreter's start-up and the import, for comparison: its "
              "median time and pair ratio, its CPU time over the program's, its peak memory.")
        print()
        print("| export | size | `vemox-convert` | `convert()` | pair ratios (min - max) | median pair ratio "
              "| CPU time ratio | whole script | its pair ratio | its CPU time ratio | its peak memory | verdict |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
        for name, size, rows, python_pairs in python_rows:
            ratios = [p[0] for p in python_pairs]
            ratio = statistics.median(ratios)
            ok = ratio <= PYTHON_CONVERT_LIMIT
            python_ok = python_ok and ok
            word = ("ok" if ok else "OVER") + (", not judged" if args.quick else "")
            cli, from_python = rows["convert"], rows["python convert"]
            print(f"| {name} | {size / MIB:.0f} MiB | {cli['seconds']:.3f} s | {from_python['call']:.3f} s | "
                  f"{min(ratios):.3f} - {max(ratios):.3f} | {ratio:.3f} | {from_python['call cpu'] / cli['cpu']:.3f} | "
                  f"{from_python['seconds']:.3f} s | "
                  f"{statistics.median(p[1] for p in python_pairs):.3f} | {from_python['cpu'] / cli['cpu']:.3f} | "
                  f"{from_python['peak'] / MIB:.1f} MiB | {word} |")
    for name, size, results, speedups, memory in dataframes:
        print()
        print(f"to_dataframe() (bench/python/to_dataframe_events.py) against the pandas.read_csv script "
              f"(bench/python/read_csv_events.py) on {name}, {len(speedups)} rounds back to back; medians; limits: at "
              f"least {DATAFRAME_SPEEDUP} x faster, at most {100 * DATAFRAME_MEMORY_SHARE:.0f} % of the script's peak "
              "memory (median pair ratios); both include the interpreter's start-up and pandas' import.")
        print()
        print("| export | size | command | median time | CPU time | peak memory |")
        print("|---|---:|---|---:|---:|---:|")
        for command, measured in results.items():
            print(f"| {name} | {size / MIB:.0f} MiB | `{command}` | {statistics.median(m.seconds for m in measured):.2f} s "
                  f"| {statistics.median(m.cpu for m in measured):.2f} s | {max(m.peak for m in measured) / MIB:.0f} MiB |")
        speedup, share = statistics.median(speedups), statistics.median(memory)
        cpu = statistics.median(m.cpu for m in results["read_csv"]) / statistics.median(m.cpu for m in results["to_dataframe"])
        ok = speedup >= DATAFRAME_SPEEDUP and share <= DATAFRAME_MEMORY_SHARE
        python_ok = python_ok and ok
        print()
        print(f"to_dataframe on {name}: {speedup:.1f} x faster (pair ratios {min(speedups):.1f} - {max(speedups):.1f}; "
              f"CPU time {cpu:.1f} x less), {100 * share:.2f} % of the peak memory: "
              f"{'ok' if ok else 'OVER'}{', not judged' if args.quick else ''}")

    print()
    for line in headline(verdicts):
        print(line)
    for r in page_rows:
        print(f"HEADLINE page {r['shape'].name}: {r['ratio']:.2f} x (read in blocks), limit {WEB_TIME_LIMIT}; "
              f"{r['page'] / r['native']:.2f} x vemox-convert; browser +{r['memory'] / MIB:.0f} MiB, "
              f"WebAssembly {r['wasm'] / MIB:.0f} MiB")
    if python_rows:
        worst = max(python_rows, key=lambda row: statistics.median(p[0] for p in row[3]))
        text = (f"HEADLINE python: convert() worst {worst[0]} at {statistics.median(p[0] for p in worst[3]):.3f} x "
                f"vemox-convert (limit {PYTHON_CONVERT_LIMIT} x)")
        for name, _, _, speedups, memory in dataframes:
            text += (f"; to_dataframe on {name} {statistics.median(speedups):.1f} x faster than pandas.read_csv (limit "
                     f"{DATAFRAME_SPEEDUP} x) in {100 * statistics.median(memory):.2f} % of its peak memory (limit "
                     f"{100 * DATAFRAME_MEMORY_SHARE:.0f} %)")
        print(text)
    if args.quick:
        print(f"(--quick: {size_mb:g} MiB exports, too small for the ratios to tell the converter's speed; the limits "
              "are not judged and the exit status only tells that every step ran)")
        return 0
    if any(not row["ok"] for row in hostile_rows):
        print("MEMORY: " + ", ".join(row["name"] for row in hostile_rows if not row["ok"]) + " over its limit")
    return 0 if all(v.ok for v in verdicts) and all(row["ok"] for row in hostile_rows) and python_ok and all(
        r["time_ok"] and r["memory_ok"] for r in page_rows) else 1


if __name__ == "__main__":
    sys.exit(main())
