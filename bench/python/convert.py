#!/usr/bin/python3
"""One export into observation files with vemox_convert, as vemox-convert converts it; the benchmark
(bench/run_bench.py) times it against the program on the same export. Prints the wall and the CPU
seconds (of every thread of the process) that the convert() call took: a script that converts has its
interpreter running already.

    convert.py EXPORT FOLDER
"""

import resource
import sys
import time

import vemox_convert


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


began, began_cpu = time.perf_counter(), cpu_seconds()
vemox_convert.convert(sys.argv[1], sys.argv[2])
print(f"{time.perf_counter() - began:.6f} {cpu_seconds() - began_cpu:.6f}")
