#!/usr/bin/env python3
"""End-to-end throughput of the converters, against `cat` and `wc -l` on the same warm file.

For each export kind (".tsv" compact, ".tsv" spaced, ".vexo", and ".vexo" with an "[Event]" section of
5 % of the bytes) the generated file of the given size and seed is taken from the cache folder (written
by vemox-bench-gen when missing or older than the generator), read once to warm the page cache, and
then, round after round, `cat FILE` (to /dev/null), `wc -l FILE` and the conversion into a fresh empty
folder are run and timed. Each run's peak resident memory is the ru_maxrss that wait4 reports for
exactly that child. The table gives medians; the limits of each kind are checked on them.

With --wine (or --windows EXE) each round also times the Windows build of vemox-convert under Wine on
the same file, and Wine's own start-up (`wine EXE --version`) apart, for comparison only.

Run it through bench/run_bench.sh, which builds what it needs first.
"""

import argparse
import collections
import hashlib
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

# generator: the format and options given to vemox-bench-gen; time_limit: conversion time / `wc -l`
# time; event_memory: whether the memory limit grows by twice the "[Event]" section, which the
# converter keeps to put its marks in time order.
Kind = collections.namedtuple("Kind", "name extension generator time_limit event_memory")
KINDS = [
    Kind("tsv-compact", ".tsv", ["tsv-compact"], 1.5, False),
    Kind("tsv-spaced", ".tsv", ["tsv-spaced"], 1.5, False),
    Kind("vexo", ".vexo", ["vexo"], 1.3, True),
    Kind("vexo-events", ".vexo", ["vexo", "--event-share", "5"], 1.8, True),
]

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_WINDOWS = os.path.join("build", "windows", "cli", "vemox-convert.exe")

MEASURE = None  # vemox-bench-measure, set in main()

Measured = collections.namedtuple("Measured", "seconds cpu peak status")


def run_measured(command, env=None):
    """Runs one command through vemox-bench-measure; returns its wall and CPU seconds, peak RSS and status."""
    with tempfile.TemporaryFile() as errors:
        status = subprocess.call([MEASURE] + command, stdout=subprocess.DEVNULL, stderr=errors, env=env)
        errors.seek(0)
        lines = errors.read().decode(errors="replace").splitlines()
    if not lines or not lines[-1].startswith("measured "):
        sys.exit(f"run_bench: could not run {command[0]}: {lines}")
    if status != 0:
        sys.stderr.write("\n".join(lines[:-1]) + "\n")
    wall, user, system, peak_kib, _ = lines[-1].split()[1:]
    return Measured(float(wall), float(user) + float(system), int(peak_kib) * 1024, status)


def cached_export(generator, folder, kind, size_mb, seed):
    path = os.path.join(folder, f"{kind.name}-{size_mb:g}MiB-seed{seed}{kind.extension}")
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
        print(f"generating {path} ...", flush=True)
        begin = time.perf_counter()
        partial = path + ".partial"
        subprocess.run([generator, kind.generator[0], str(size_mb), str(seed), partial] + kind.generator[1:], check=True)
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
    for name in sorted(os.listdir(folder)):
        digest.update(name.encode("utf-8", "surrogateescape") + b"\0")
        with open(os.path.join(folder, name), "rb") as output:
            digest.update(hashlib.sha256(output.read()).digest())
    return digest.hexdigest()[:16], len(os.listdir(folder))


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


def convert_into(command, destination, digests, env=None):
    shutil.rmtree(destination, ignore_errors=True)
    os.makedirs(destination)
    measured = run_measured(command, env)
    if measured.status != 0:
        sys.exit(f"run_bench: {' '.join(command)} failed with exit status {measured.status}")
    digests.add(folder_digest(destination))
    shutil.rmtree(destination)
    return measured


def measure_file(path, converter, wine, runs, work):
    size = os.path.getsize(path)
    run_measured(["cat", path])  # warm the page cache
    names = ["cat", "wc -l", "convert"] + (["wine start-up", "wine convert"] if wine else [])
    results = {name: [] for name in names}
    outputs = {"convert": set(), "wine convert": set()}
    for round_number in range(runs):
        results["cat"].append(run_measured(["cat", path]))
        results["wc -l"].append(run_measured(["wc", "-l", path]))
        destination = os.path.join(work, f"out-{round_number}")
        results["convert"].append(convert_into(converter(path, destination), destination, outputs["convert"]))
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
    digest, files = next(iter(outputs["convert"]))
    labels = {"convert": os.path.basename(converter("", "")[0]), "wine start-up": "wine vemox-convert.exe --version",
              "wine convert": "wine vemox-convert.exe"}
    rows = {}
    for name, measured in results.items():
        seconds = statistics.median(m.seconds for m in measured)
        cpu = statistics.median(m.cpu for m in measured)
        rows[name] = {
            "command": labels.get(name, name),
            "seconds": seconds,
            "cpu": cpu,
            # Wine's start-up reads nothing of the file: no rate for it.
            "cpu_per_gb": cpu / (size / GB) if name != "wine start-up" else None,
            "mb_per_s": size / 1e6 / seconds if name != "wine start-up" else None,
            "peak": max(m.peak for m in measured),
        }
    for row in rows.values():
        row["ratio"] = row["seconds"] / rows["wc -l"]["seconds"]
    return size, rows, f"{files} observation files, digest {digest}"


def check_limits(kind, path, size, convert):
    """Prints the verdict of one kind's limits; true when both are kept."""
    memory_limit = BASE_MEMORY
    limit_text = "16 MiB"
    events_text = ""
    if kind.event_memory:
        events = event_section_bytes(path)
        memory_limit += 2 * events
        limit_text = f"16 MiB + 2 x {events / MIB:.1f} MiB [Event]"
        events_text = f"; [Event] {100 * events / size:.1f} % of the file"
    ok_time = convert["ratio"] <= kind.time_limit
    ok_memory = convert["peak"] <= memory_limit
    print(f"  time {convert['ratio']:.2f} x wc -l (limit {kind.time_limit}): {'ok' if ok_time else 'OVER'}; "
          f"peak {convert['peak'] / MIB:.1f} MiB (limit {limit_text} = {memory_limit / MIB:.1f} MiB): "
          f"{'ok' if ok_memory else 'OVER'}{events_text}", flush=True)
    return ok_time and ok_memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size-mb", type=float, default=1024, help="size of each export in MiB (default 1024)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=5, help="rounds of cat, wc -l and conversion (default 5)")
    parser.add_argument("--kinds", default=",".join(k.name for k in KINDS),
                        help="comma-separated subset of the kinds (default all: %(default)s)")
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
    args = parser.parse_args()

    known = {k.name: k for k in KINDS}
    wanted = args.kinds.split(",")
    unknown = [name for name in wanted if name not in known]
    if unknown:
        parser.error(f"unknown kinds {','.join(unknown)} (known: {','.join(known)})")

    generator = os.path.join(args.build, "bench", "vemox-bench-gen")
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

    os.makedirs(args.data, exist_ok=True)
    work = os.path.join(args.data, "work")
    os.makedirs(work, exist_ok=True)

    load_before = os.getloadavg()[0]
    table = []
    verdicts = []
    for kind in KINDS:
        if kind.name not in wanted:
            continue
        path = cached_export(generator, args.data, kind, args.size_mb, args.seed)
        if args.rewrite:
            shutil.copyfile(path, path + ".partial")
            os.replace(path + ".partial", path)
        print(f"measuring {path} ({args.runs} rounds{', with Wine' if wine else ''}) ...", flush=True)
        size, rows, output = measure_file(path, converter, wine, args.runs, work)
        print(f"  {output}")
        verdicts.append(check_limits(kind, path, size, rows["convert"]))
        table.append((kind.name, size, rows))

    print()
    # Other work on the machine takes the core that reads ahead: the figures hold for an idle machine.
    print(f"{os.cpu_count()} cores; load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after; "
          f"{args.runs} rounds; medians; seed {args.seed}{'; exports written anew' if args.rewrite else ''}; "
          f"CPU time is user + system, per GB = per 10^9 bytes of input")
    print()
    print("| export | size | command | median time | CPU time per GB | CPU time | throughput | peak memory "
          "| time / `wc -l` |")
    print("|---|---:|---|---:|---:|---:|---:|---:|---:|")
    for kind, size, rows in table:
        for row in rows.values():
            per_gb = "-" if row["cpu_per_gb"] is None else f"{row['cpu_per_gb']:.3f} s"
            rate = "-" if row["mb_per_s"] is None else f"{row['mb_per_s']:.0f} MB/s"
            print(f"| {kind} | {size / MIB:.0f} MiB | `{row['command']}` | {row['seconds']:.3f} s | {per_gb} | "
                  f"{row['cpu']:.3f} s | {rate} | {row['peak'] / MIB:.1f} MiB | {row['ratio']:.2f} |")

    if wine:
        print()
        print(f"Windows build under Wine ({wine.exe}), for comparison only. Wine's start-up is the median time of "
              "`wine vemox-convert.exe --version` with a Wine server already running; the last column takes it off "
              "the Windows time.")
        print()
        print("| export | Linux `vemox-convert` | under Wine | Wine start-up | Wine / Linux | without start-up |")
        print("|---|---:|---:|---:|---:|---:|")
        for kind, size, rows in table:
            linux, windows, start = rows["convert"]["seconds"], rows["wine convert"]["seconds"], rows["wine start-up"]["seconds"]
            print(f"| {kind} | {linux:.3f} s | {windows:.3f} s | {start:.3f} s | {windows / linux:.2f} | "
                  f"{(windows - start) / linux:.2f} |")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
