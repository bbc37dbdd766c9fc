#!/usr/bin/python3
"""The script a researcher would write without vemox_convert: read a tab-separated export (the compact
dialect: RecordingName, RecordingTimestamp, MediaName, AOI[<name>]Hit) with pandas.read_csv, and turn
the AOI-hit columns into Start and Stop events per recording, the table that to_dataframe() returns.
The benchmark (bench/run_bench.py) times it against to_dataframe() on the same export.

    read_csv_events.py EXPORT.tsv
"""

import sys

import numpy
import pandas

samples = pandas.read_csv(sys.argv[1], sep="\t", low_memory=False)
aois = [column for column in samples.columns if column.startswith("AOI[") and column.endswith("]Hit")]
# An empty hit cell counts as not hit; a hit starts where the cell turns 1 and stops where it turns 0.
hits = samples[aois].fillna(0).astype("int8")
before = hits.groupby(samples["RecordingName"], sort=False).shift(fill_value=0)
changes = (hits - before).stack()
changes = changes[changes != 0]
rows = changes.index.get_level_values(0)
events = pandas.DataFrame({
    "recording": samples["RecordingName"].to_numpy()[rows],
    "time": samples["RecordingTimestamp"].to_numpy()[rows],
    "event": changes.index.get_level_values(1).str.slice(4, -4),
    "action": numpy.where(changes.to_numpy() > 0, "Start", "Stop"),
    "media": samples["MediaName"].to_numpy()[rows],
})
print(f"{len(events)} events from {len(samples)} rows")
