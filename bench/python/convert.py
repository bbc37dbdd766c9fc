#!/usr/bin/python3
"""One export into observation files with vemox_convert, as vemox-convert converts it; the benchmark
(bench/run_bench.py) times it against the program on the same export. Prints the seconds that the
convert() call took: a script that converts has its interpreter running already.

    convert.py EXPORT FOLDER
"""

import sys
import time

import vemox_convert

began = time.perf_counter()
vemox_convert.convert(sys.argv[1], sys.argv[2])
print(f"{time.perf_counter() - began:.6f}")
