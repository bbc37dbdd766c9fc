#!/usr/bin/env python3
"""End-to-end throughput of the converters, against `cat` and `wc -l` on the same warm file.

For each export kind (".tsv" compact, ".tsv" spaced, ".vexo") the generated file of the given size and
seed is taken from the cache folder (written by vemox-bench-gen when missing or older than the
generator), read once to warm the page cache, and then, round after round, `cat FILE` (to /dev/null),
`wc -l FILE` and the conversion into a fresh empty folder are run and timed. Each run's peak resident
memory is the ru_maxrss that wait4 reports for exactly that child. The table gives medians.

Run it through bench/run_bench.sh, which builds what it needs first.
"""

import argparse
import hashlib
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KINDS = [("tsv-compact", ".tsv"), ("tsv-spaced", ".tsv"), ("vexo", ".vexo")]
MIB = 1024 * 1024
LIMITS = {".tsv": 2.5, ".vexo": 1.5}  # conversion time / `wc -l` time


MEASURE = None  # vemox-bench-measure, set in main()


def run_measured(command):
    """Runs one command; returns (seconds, cpu seconds, peak RSS in bytes, exit status)."""
    with tempfile.TemporaryFile() as errors:
        status = subprocess.call([MEASURE] + command, stdout=subprocess.DEVNULL, stderr=errors)
        errors.seek(0)
        lines = errors.read().decode(errors="replace").splitlines()
    if not lines or not lines[-1].startswith("measured "):
        sys.exit(f"run_bench: could not run {command[0]}: {lines}")
    if status != 0:
        sys.stderr.write("\n".join(lines[:-1]) + "\n")
    wall, user, system, peak_kib, _ = lines[-1].split()[1:]
    return float(wall), float(user) + float(system), int(peak_kib) * 1024, status


def cached_export(generator, folder, kind, extension, size_mb, seed):
    path = os.path.join(folder, f"{kind}-{size_mb:g}MiB-seed{seed}{extension}")
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
        print(f"generating {path} ...", flush=True)
        begin = time.perf_counter()
        partial = path + ".partial"
        subprocess.run([generator, kind, str(size_mb), str(seed), partial], check=True)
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


def measure_file(path, extension, converter, runs, work):
    size = os.path.getsize(path)
    run_measured(["cat", path])  # warm the page cache
    commands = {"cat": ["cat", path], "wc -l": ["wc", "-l", path]}
    results = {name: [] for name in ("cat", "wc -l", "convert")}
    outputs = set()
    for round_number in range(runs):
        for name, command in commands.items():
            results[name].append(run_measured(command))
        destination = os.path.join(work, f"out-{round_number}")
        shutil.rmtree(destination, ignore_errors=True)
        os.makedirs(destination)
        measured = run_measured(converter(path, destination))
        if measured[3] != 0:
            sys.exit(f"run_bench: converting {path} failed with exit status {measured[3]}")
        results["convert"].append(measured)
        outputs.add(folder_digest(destination))
        shutil.rmtree(destination)
    if len(outputs) != 1:
        sys.exit(f"run_bench: the conversions of {path} wrote different outputs: {outputs}")
    digest, files = outputs.pop()
    rows = []
    for name, measured in results.items():
        seconds = statistics.median(m[0] for m in measured)
        rows.append({
            "command": name if name != "convert" else "vemox-convert",
            "seconds": seconds,
            "cpu": statistics.median(m[1] for m in measured),
            "mb_per_s": size / 1e6 / seconds,
            "peak": max(m[2] for m in measured),
        })
    wc_seconds = rows[1]["seconds"]
    for row in rows:
        row["ratio"] = row["seconds"] / wc_seconds
    return size, rows, f"{files} observation files, digest {digest}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size-mb", type=float, default=1024, help="size of each export in MiB (default 1024)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=5, help="rounds of cat, wc -l and conversion (default 5)")
    parser.add_argument("--kinds", default=",".join(k for k, _ in KINDS), help="comma-separated subset of the kinds")
    parser.add_argument("--build", default="build/linux", help="build folder of the linux preset")
    parser.add_argument("--data", default="build/bench-data", help="cache folder of generated exports")
    parser.add_argument("--direct", action="store_true",
                        help="convert through vemox-bench-convert (the converter alone) instead of vemox-convert")
    parser.add_argument("--program", help="the converting program to run instead of the built one (for comparing builds)")
    parser.add_argument("--rewrite", action="store_true",
                        help="write each export anew before measuring: its pages are then as fresh as after saving "
                             "it, the state in which reading is fastest")
    args = parser.parse_args()

    generator = os.path.join(args.build, "bench", "vemox-bench-gen")
    global MEASURE
    MEASURE = os.path.join(args.build, "bench", "vemox-bench-measure")
    if args.direct:
        program = args.program or os.path.join(args.build, "bench", "vemox-bench-convert")
        converter = lambda source, destination: [program, source, destination]
    else:
        program = args.program or os.path.join(args.build, "cli", "vemox-convert")
        converter = lambda source, destination: [program, "--quiet", "--on-error", "stop", "-o", destination, source]
    os.makedirs(args.data, exist_ok=True)
    work = os.path.join(args.data, "work")
    os.makedirs(work, exist_ok=True)

    load_before = os.getloadavg()[0]
    wanted = args.kinds.split(",")
    table = []
    verdicts = []
    for kind, extension in KINDS:
        if kind not in wanted:
            continue
        path = cached_export(generator, args.data, kind, extension, args.size_mb, args.seed)
        if args.rewrite:
            shutil.copyfile(path, path + ".partial")
            os.replace(path + ".partial", path)
        print(f"measuring {path} ({args.runs} rounds) ...", flush=True)
        size, rows, output = measure_file(path, extension, converter, args.runs, work)
        convert = rows[2]
        memory_limit = 16 * MIB
        limit_text = "16 MiB"
        if extension == ".vexo":
            events = event_section_bytes(path)
            memory_limit += 2 * events
            limit_text = f"16 MiB + 2 x {events / MIB:.1f} MiB [Event]"
        ok_time = convert["ratio"] <= LIMITS[extension]
        ok_memory = convert["peak"] <= memory_limit
        verdicts.append(ok_time and ok_memory)
        table.append((kind, size, rows))
        print(f"  {output}; time {convert['ratio']:.2f} x wc -l (limit {LIMITS[extension]}): "
              f"{'ok' if ok_time else 'OVER'}; peak {convert['peak'] / MIB:.1f} MiB (limit {limit_text} = "
              f"{memory_limit / MIB:.1f} MiB): {'ok' if ok_memory else 'OVER'}", flush=True)

    print()
    # Other work on the machine takes the core that reads ahead: the figures hold for an idle machine.
    print(f"{os.cpu_count()} cores; load average {load_before:.1f} before, {os.getloadavg()[0]:.1f} after; "
          f"{args.runs} rounds; medians; seed {args.seed}{'; exports written anew' if args.rewrite else ''}")
    print()
    print("| export | size | command | median time | throughput | CPU time | peak memory | time / `wc -l` |")
    print("|---|---:|---|---:|---:|---:|---:|---:|")
    for kind, size, rows in table:
        for row in rows:
            print(f"| {kind} | {size / MIB:.0f} MiB | `{row['command']}` | {row['seconds']:.3f} s | "
                  f"{row['mb_per_s']:.0f} MB/s | {row['cpu']:.3f} s | {row['peak'] / MIB:.1f} MiB | {row['ratio']:.2f} |")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
