#!/usr/bin/python3
"""One export into observation files with vemox_convert, as vemox-convert converts it; the benchmark
(bench/run_bench.py) times it against the program on the same export.

    convert.py EXPORT FOLDER
"""

import sys

import vemox_convert

vemox_convert.convert(sys.argv[1], sys.argv[2])
