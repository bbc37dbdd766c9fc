#!/usr/bin/env python3
"""End-to-end tests of vemox-convert through the built program, on the example exports.

Run by CTest: end_to_end_test.py --binary PATH --examples DIR --version X.Y.Z [--emulator wine]. With an
emulator (the Windows build under Wine) the tests that need a POSIX pseudo-terminal are skipped.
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

GOOD = ["shelf-study.tsv", "reading-task.tsv", "kiosk-visit.vexo", "lab-session.vexo"]
MISSING_TIMESTAMP = "broken/missing-timestamp.tsv"  # fails with code 3
TRUNCATED = "broken/truncated-events.vexo"  # fails with code 8, leaving a two-line observation file

CODE3_QUESTION = (" was not converted. The file does not contain all required columns "
                  "(RecordingTimestamp, RecordingName). Continue converting files?\n")
TARGET_MESSAGE = "The target files cannot be created. Please verify the selected folder.\n"


def command(arguments):
    return ARGS.emulator + [ARGS.binary] + arguments


class Result:
    def __init__(self, completed):
        self.status = completed.returncode
        self.out = completed.stdout.decode("utf-8")
        self.err = completed.stderr.decode("utf-8")

    def records(self):
        return [json.loads(line) for line in self.out.splitlines()]


def portable(path):
    """Output paths as the test spells them: the Windows build joins with a backslash."""
    return path.replace("\\", "/")


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory(prefix="vemox-cli-")
        self.work = self._folder.name
        shutil.copytree(ARGS.examples, os.path.join(self.work, "in"), ignore=shutil.ignore_patterns("expected"))
        os.mkdir(os.path.join(self.work, "out"))

    def tearDown(self):
        self._folder.cleanup()

    def run_cli(self, *arguments):
        completed = subprocess.run(command(list(arguments)), cwd=self.work, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=300)
        return Result(completed)

    def outputs(self):
        return sorted(os.listdir(os.path.join(self.work, "out")))

    def read_output(self, name):
        with open(os.path.join(self.work, "out", name), "rb") as f:
            return f.read()

    def assert_good_outputs(self):
        expected_folder = os.path.join(ARGS.examples, "expected")
        expected = sorted(os.listdir(expected_folder))
        self.assertEqual(self.outputs(), expected)
        for name in expected:
            with open(os.path.join(expected_folder, name), "rb") as f:
                self.assertEqual(self.read_output(name), f.read(), name)

    def test_good_batch_writes_the_expected_files_byte_for_byte(self):
        result = self.run_cli("-o", "out", *["in/" + name for name in GOOD])
        self.assertEqual(result.status, 0, result.err)
        self.assertEqual(result.err, "Conversion is ready\n")
        self.assertEqual(result.out, "")
        self.assert_good_outputs()

    def test_continue_goes_on_after_a_file_that_fails_with_code_3(self):
        result = self.run_cli("--on-error", "continue", "-o", "out", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP,
                              "in/" + GOOD[2])
        self.assertEqual(result.status, 0, result.err)
        lines = result.err.splitlines(keepends=True)
        self.assertEqual(lines[0], "The file in/" + MISSING_TIMESTAMP + CODE3_QUESTION)
        self.assertTrue(lines[1].startswith("  line 1: "), lines[1])
        self.assertEqual(lines[2:], ["Continue? yes (--on-error continue)\n", "Conversion is ready\n"])
        self.assertEqual(self.outputs(), ["Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt",
                                          "Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                                          "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])

    def test_stop_ends_the_batch_at_a_file_that_fails_with_code_3(self):
        result = self.run_cli("--on-error", "stop", "-o", "out", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP,
                              "in/" + GOOD[2])
        self.assertEqual(result.status, 1, result.err)
        self.assertTrue(result.err.startswith("The file in/" + MISSING_TIMESTAMP + CODE3_QUESTION + "  line 1: "))
        self.assertTrue(result.err.endswith("Continue? no (--on-error stop)\n"), result.err)
        self.assertEqual(self.outputs(), ["Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                                          "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])

    def test_ask_mode_on_a_terminal(self):
        if ARGS.emulator or os.name != "posix":
            self.skipTest("needs a POSIX pseudo-terminal")
        import pty
        for answer, status, third_converted in (("y", 0, True), ("n", 1, False)):
            shutil.rmtree(os.path.join(self.work, "out"))
            os.mkdir(os.path.join(self.work, "out"))
            controller, terminal = pty.openpty()
            try:
                # No --on-error: standard input is a terminal, so the program asks.
                process = subprocess.Popen(command(["-o", "out", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP,
                                                    "in/" + GOOD[2]]),
                                           cwd=self.work, stdin=terminal, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                os.close(terminal)
                terminal = None
                os.write(controller, (answer + "\n").encode())
                out, err = process.communicate(timeout=120)
            finally:
                if terminal is not None:
                    os.close(terminal)
                os.close(controller)
            err = err.decode("utf-8")
            self.assertEqual(process.returncode, status, err)
            self.assertIn(CODE3_QUESTION, err)
            # Standard error is a pipe here, so the program repeats the answer after its prompt.
            self.assertIn("Continue? [y/n] %s\n" % answer, err)
            self.assertEqual("Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt" in self.outputs(),
                             third_converted, answer)

    def test_json_records_outputs_of_failed_files_and_unknown_extensions(self):
        shutil.copy(os.path.join(self.work, "in", GOOD[0]), os.path.join(self.work, "in", "notes.txt"))
        result = self.run_cli("--json", "--on-error", "continue", "-o", "out", "in/" + GOOD[2],
                              "in/" + MISSING_TIMESTAMP, "in/" + TRUNCATED, "in/" + GOOD[3])
        self.assertEqual(result.status, 1)
        records = result.records()
        self.assertEqual(len(records), 3, result.out)
        for record in records:
            record["outputs"] = [portable(path) for path in record["outputs"]]
        self.assertEqual(records[0], {"source": "in/kiosk-visit.vexo", "code": 0, "result": "Converted",
                                      "outputs": ["out/Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt"]})
        self.assertEqual(records[1]["code"], 3)
        self.assertEqual(records[1]["result"], "MissingRequiredColumns")
        self.assertEqual(records[1]["outputs"], [])
        self.assertEqual(records[1]["line"], 1)
        self.assertTrue(records[1]["detail"])
        truncated = records[2]
        self.assertEqual(truncated["source"], "in/" + TRUNCATED)
        self.assertEqual((truncated["code"], truncated["result"]), (8, "MalformedContent"))
        self.assertEqual(truncated["outputs"], ["out/Zelvan-Kiosk pilot 2024-05-21 K08 ticket machine.txt"])
        self.assertGreater(truncated["line"], 1)
        self.assertTrue(truncated["detail"])
        self.assertIn("The input file contains malformed content.\n  line %d: " % truncated["line"], result.err)
        # What the failed file wrote stays: its header line and the opening row.
        self.assertEqual(self.read_output("Zelvan-Kiosk pilot 2024-05-21 K08 ticket machine.txt"),
                         b"2024-05-21\t10:03:55.004\r\n0\t\t\t\t\t\r\n")

        result = self.run_cli("--json", "-o", "out", "in/" + GOOD[1], "in/notes.txt", "in/" + GOOD[0])
        self.assertEqual(result.status, 1)
        records = result.records()
        self.assertEqual([record["source"] for record in records], ["in/reading-task.tsv", "in/notes.txt"])
        self.assertEqual(len(records[0]["outputs"]), 3)
        self.assertEqual(records[1], {"source": "in/notes.txt", "code": None, "result": "UnknownExtension",
                                      "outputs": []})
        self.assertEqual(result.err, "Unknown file extension.\n")

    def test_destination_that_does_not_exist_gives_code_5(self):
        result = self.run_cli("--json", "-o", "no such folder", "in/" + GOOD[2])
        self.assertEqual(result.status, 1)
        self.assertTrue(result.err.startswith(TARGET_MESSAGE), result.err)
        record = result.records()[0]
        self.assertEqual((record["code"], record["result"], record["outputs"]), (5, "CannotCreateTarget", []))
        self.assertFalse(os.path.exists(os.path.join(self.work, "no such folder")))

    def test_every_exit_status(self):
        cases = [
            (["--version"], 0, ARGS.version + "\n", ""),
            (["-o", "out", "in/" + GOOD[1]], 0, "", "Conversion is ready\n"),
            (["-o", "out", "in/absent.tsv"], 1, "", "Vemmox Marvo source file cannot be opened.\n"),
            (["-o", "", "in/" + GOOD[1]], 1, "", "Please select a folder to save converted files.\n"),
            ([""], 1, "", "Please select a file to convert.\n"),
            ([], 2, "", None),
            (["--frobnicate", "in/" + GOOD[1]], 2, "", None),
            (["--on-error", "sometimes", "in/" + GOOD[1]], 2, "", None),
        ]
        for arguments, status, out, err in cases:
            result = self.run_cli(*arguments)
            self.assertEqual(result.status, status, arguments)
            self.assertEqual(result.out, out, arguments)
            if err is None:
                self.assertEqual(len(result.err.splitlines()), 2, result.err)
                self.assertIn("--help", result.err)
            elif status == 1 and "cannot be opened" in err:
                self.assertTrue(result.err.startswith(err), result.err)
            else:
                self.assertEqual(result.err, err, arguments)

    def test_non_ascii_names_of_sources_and_destination(self):
        source = os.path.join(self.work, "in", "Pr\u00fcfung \u00e9t\u00e9 \u6e2c\u8a66.tsv")
        shutil.copy(os.path.join(self.work, "in", GOOD[0]), source)
        os.mkdir(os.path.join(self.work, "Ausgabe \u00f6"))
        result = self.run_cli("--json", "-o", "Ausgabe \u00f6", os.path.relpath(source, self.work))
        self.assertEqual(result.status, 0, result.err)
        record = result.records()[0]
        self.assertEqual(record["source"], "in/Pr\u00fcfung \u00e9t\u00e9 \u6e2c\u8a66.tsv")
        self.assertEqual([portable(path) for path in record["outputs"]],
                         ["Ausgabe \u00f6/Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                          "Ausgabe \u00f6/Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.work, "Ausgabe \u00f6"))),
                         ["Zelvan-Shelf study 2024-03-14 P01 shelf.txt", "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])

    def test_file_names_that_are_not_utf8_are_shown_with_replacement_characters(self):
        if ARGS.emulator or os.name != "posix":
            self.skipTest("POSIX file names are bytes; Windows ones are UTF-16")
        bad = b"in/bad\xff name.tsv"
        shutil.copy(os.path.join(self.work, "in", MISSING_TIMESTAMP), os.path.join(self.work.encode(), bad))
        completed = subprocess.run(command([b"--json", b"--on-error", b"continue", b"-o", b"out", bad,
                                            b"in/" + GOOD[1].encode()]),
                                   cwd=self.work, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        result = Result(completed)
        self.assertEqual(result.status, 0, result.err)
        self.assertIn("The file in/bad\ufffd name.tsv was not converted.", result.err)
        self.assertEqual([record["source"] for record in result.records()],
                         ["in/bad\ufffd name.tsv", "in/" + GOOD[1]])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--emulator", default="", help="runs the binary, e.g. wine")
    parser.add_argument("--version", required=True, help="the version that --version must print")
    ARGS, rest = parser.parse_known_args()
    ARGS.binary = os.path.abspath(ARGS.binary)
    ARGS.examples = os.path.abspath(ARGS.examples)
    ARGS.emulator = ARGS.emulator.split(";") if ARGS.emulator else []
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
