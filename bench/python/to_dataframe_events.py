#!/usr/bin/python3
"""The same table with vemox_convert: an export's Start and Stop events as one pandas.DataFrame. The
benchmark (bench/run_bench.py) times it against read_csv_events.py on the same export.

    to_dataframe_events.py EXPORT
"""

import sys

import vemox_convert

events = vemox_convert.to_dataframe(sys.argv[1])
print(f"{len(events)} events in {events['file'].nunique()} observation files")
