#!/usr/bin/env python3
"""The README's recipe for a large study on one machine, scripts/convert_study.sh, on the example exports:
every export gets one record, the good ones' observation files are the expected ones byte for byte, and
many exports converted at once into one folder keep every record whole and every file apart.

Run by CTest: convert_study_test.py --binary PATH --script PATH --examples DIR.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None


class ConvertStudy(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="vemox-study-")
        self.work = self._folder.name

    def tearDown(self):
        self._folder.cleanup()

    def convert(self, study, jobs):
        out = os.path.join(self.work, "out")
        completed = subprocess.run(["bash", ARGS.script, "-j", str(jobs), study, out],
                                   env=dict(os.environ, VEMOX_CONVERT=ARGS.binary), stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=600)
        with open(os.path.join(out, "records.jsonl"), encoding="utf-8") as f:
            records = [json.loads(line) for line in f]
        return completed, out, records

    @staticmethod
    def exports_under(folder):
        return sorted(os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
                      if name.lower().endswith((".tsv", ".vexo")))

    def test_examples_each_get_a_record_and_the_good_ones_the_expected_files(self):
        completed, out, records = self.convert(ARGS.examples, jobs=3)
        # Two broken examples: the study is not wholly converted.
        self.assertEqual(completed.returncode, 1, completed.stderr)
        self.assertEqual([record["source"] for record in records], self.exports_under(ARGS.examples))

        codes = {os.path.relpath(record["source"], ARGS.examples): record["code"] for record in records}
        self.assertEqual(codes, {"shelf-study.tsv": 0, "reading-task.tsv": 0, "kiosk-visit.vexo": 0,
                                 "lab-session.vexo": 0, "reading-study-2025.tsv": 0,
                                 os.path.join("broken", "missing-timestamp.tsv"): 3,
                                 os.path.join("broken", "truncated-events.vexo"): 8})

        expected_folder = os.path.join(ARGS.examples, "expected")
        converted = sorted(os.path.basename(path) for record in records if record["code"] == 0
                           for path in record["outputs"])
        self.assertEqual(converted, sorted(os.listdir(expected_folder)))
        for name in converted:
            with open(os.path.join(out, "observations", name), "rb") as got, \
                    open(os.path.join(expected_folder, name), "rb") as want:
                self.assertEqual(got.read(), want.read(), name)

        with open(os.path.join(out, "messages.txt"), encoding="utf-8") as f:
            messages = f.read()
        self.assertIn("== " + os.path.join(ARGS.examples, "broken", "truncated-events.vexo") + "\n", messages)
        truncated = os.path.join(ARGS.examples, "broken", "truncated-events.vexo")
        self.assertIn("The input file contains malformed content.\n  " + truncated + ":57: ", messages)

    def test_many_exports_at_once_into_one_folder_keep_records_whole_and_files_apart(self):
        study = os.path.join(self.work, "study")
        copies = 12
        for copy in range(copies):
            shutil.copytree(ARGS.examples, os.path.join(study, "site %02d" % copy),
                            ignore=shutil.ignore_patterns("expected", "broken"))
        completed, out, records = self.convert(study, jobs=4)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual([record["source"] for record in records], self.exports_under(study))
        self.assertTrue(all(record["code"] == 0 for record in records))

        # The same recordings twelve times over: each file under a name of its own, none overwritten.
        outputs = [path for record in records for path in record["outputs"]]
        self.assertEqual(len(outputs), copies * len(os.listdir(os.path.join(ARGS.examples, "expected"))))
        self.assertEqual(len(set(outputs)), len(outputs))
        self.assertEqual(sorted(os.listdir(os.path.join(out, "observations"))),
                         sorted(os.path.basename(path) for path in outputs))
        # The per-export files were gathered and removed.
        self.assertEqual(sorted(os.listdir(out)), ["messages.txt", "observations", "records.jsonl"])

    def test_usage_errors_and_an_empty_study(self):
        for arguments in ([], ["only-one"], ["-j"]):
            completed = subprocess.run(["bash", ARGS.script, *arguments], capture_output=True, timeout=60,
                                       env=dict(os.environ, VEMOX_CONVERT=ARGS.binary))
            self.assertEqual(completed.returncode, 2, arguments)
            self.assertIn("usage", completed.stderr.decode())
        empty = os.path.join(self.work, "empty")
        os.mkdir(empty)
        completed = subprocess.run(["bash", ARGS.script, empty, os.path.join(self.work, "out")],
                                   capture_output=True, timeout=60, env=dict(os.environ, VEMOX_CONVERT=ARGS.binary))
        self.assertEqual(completed.returncode, 1)
        self.assertIn("no .tsv or .vexo file", completed.stderr.decode())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--examples", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.binary = os.path.abspath(ARGS.binary)
    ARGS.examples = os.path.abspath(ARGS.examples)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
