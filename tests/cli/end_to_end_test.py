#!/usr/bin/env python3
"""End-to-end tests of vemox-convert through the built program, on the example exports.

Run by CTest: end_to_end_test.py --binary PATH --examples DIR --version X.Y.Z [--emulator wine]. With an
emulator (the Windows build under Wine) the tests that need a POSIX pseudo-terminal are skipped.
"""
import argparse
import json
import os
import resource
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None

GOOD = ["shelf-study.tsv", "reading-task.tsv", "kiosk-visit.vexo", "lab-session.vexo", "reading-study-2025.tsv"]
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


def snapshot(folder):
    """Every entry under `folder`, with the bytes of each file: what a check must leave as it was."""
    entries = {}
    for parent, folders, files in os.walk(folder):
        for name in folders:
            entries[os.path.relpath(os.path.join(parent, name), folder)] = None
        for name in files:
            with open(os.path.join(parent, name), "rb") as f:
                entries[os.path.relpath(os.path.join(parent, name), folder)] = f.read()
    return entries


def without_check(records):
    """The records of a check as a conversion writes them: every one says "check": true, last."""
    plain = []
    for record in records:
        assert list(record)[-1] == "check" and record["check"] is True, record
        plain.append({key: value for key, value in record.items() if key != "check"})
    return plain


def default_signals():
    """For a child that must meet signals as a program started from a shell does."""
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)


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

    def outputs(self, folder="out"):
        return sorted(os.listdir(os.path.join(self.work, folder)))

    def read_output(self, name, folder="out"):
        with open(os.path.join(self.work, folder, name), "rb") as f:
            return f.read()

    def assert_good_outputs(self, folder="out"):
        expected_folder = os.path.join(ARGS.examples, "expected")
        expected = sorted(os.listdir(expected_folder))
        self.assertEqual(self.outputs(folder), expected)
        for name in expected:
            with open(os.path.join(expected_folder, name), "rb") as f:
                self.assertEqual(self.read_output(name, folder), f.read(), name)

    def test_good_batch_writes_the_expected_files_byte_for_byte(self):
        result = self.run_cli("-o", "out", *["in/" + name for name in GOOD])
        self.assertEqual(result.status, 0, result.err)
        self.assertEqual(result.err, "Conversion is ready\n")
        self.assertEqual(result.out, "")
        self.assert_good_outputs()

    def test_exports_and_destination_deeper_than_260_characters(self):
        # Windows once limited a path to 260 characters (MAX_PATH); a study's tree easily goes deeper.
        # Folders of 60-character names, five deep, put both the exports and the destination past it,
        # named relative to the current folder and in full.
        deep = os.path.join(*[("%d-study session recordings of the participants, " % depth * 2)[:60]
                              for depth in range(1, 6)])
        source_folder = os.path.join(deep, "exports from the eye tracker, every session of the study")
        shutil.copytree(os.path.join(self.work, "in"), os.path.join(self.work, source_folder))
        for form in ("relative", "absolute"):
            destination = os.path.join(deep, "observation files, %s destination, as the study's plan says" % form)
            os.mkdir(os.path.join(self.work, destination))
            sources = [os.path.join(source_folder, name) for name in GOOD]
            named_destination = destination
            if form == "absolute":
                sources = [self.program_path(os.path.join(self.work, path)) for path in sources]
                named_destination = self.program_path(os.path.join(self.work, destination))
            self.assertGreater(min(len(path) for path in sources + [named_destination]), 260)

            result = self.run_cli("--json", "-o", named_destination, *sources)
            self.assertEqual(result.status, 0, result.err)
            self.assertEqual(result.err, "Conversion is ready\n", form)
            records = result.records()
            self.assertEqual([record["source"] for record in records], sources)
            self.assertEqual({os.path.dirname(portable(path)) for record in records for path in record["outputs"]},
                             {portable(named_destination)})
            self.assert_good_outputs(destination)

    def program_path(self, path):
        """A full path as the program takes it: under Wine, on the drive that maps the root folder."""
        return "Z:" + path.replace("/", "\\") if ARGS.emulator else path

    def test_continue_goes_on_after_a_file_that_fails_with_code_3(self):
        result = self.run_cli("--on-error", "continue", "-o", "out", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP,
                              "in/" + GOOD[2])
        self.assertEqual(result.status, 3, result.err)
        lines = result.err.splitlines(keepends=True)
        self.assertEqual(lines[0], "The file in/" + MISSING_TIMESTAMP + CODE3_QUESTION)
        self.assertTrue(lines[1].startswith("  in/" + MISSING_TIMESTAMP + ":1: "), lines[1])
        self.assertEqual(lines[2:], ["Continue? yes (--on-error continue)\n", "Conversion is ready\n",
                                     "2 of 3 files converted; 1 failed\n"])
        self.assertEqual(self.outputs(), ["Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt",
                                          "Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                                          "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])

    def test_stop_ends_the_batch_at_a_file_that_fails_with_code_3(self):
        result = self.run_cli("--on-error", "stop", "-o", "out", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP,
                              "in/" + GOOD[2])
        self.assertEqual(result.status, 1, result.err)
        self.assertTrue(result.err.startswith("The file in/" + MISSING_TIMESTAMP + CODE3_QUESTION + "  in/" +
                                              MISSING_TIMESTAMP + ":1: "))
        self.assertTrue(result.err.endswith("Continue? no (--on-error stop)\n"), result.err)
        self.assertEqual(self.outputs(), ["Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                                          "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])

    def test_ask_mode_on_a_terminal(self):
        if ARGS.emulator or os.name != "posix":
            self.skipTest("needs a POSIX pseudo-terminal")
        import pty
        for answer, status, third_converted in (("y", 3, True), ("n", 1, False)):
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
        self.assertEqual(result.status, 3)
        records = result.records()
        # Past a code 3 and a code 8 to the end of the list.
        self.assertEqual(len(records), 4, result.out)
        self.assertEqual(records[3]["code"], 0)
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
        self.assertIn("The input file contains malformed content.\n  in/%s:%d: " % (TRUNCATED, truncated["line"]),
                      result.err)
        self.assertTrue(result.err.endswith("Conversion is ready\n2 of 4 files converted; 2 failed\n"), result.err)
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
        self.assertEqual(result.err, "Unknown file extension.\n  in/notes.txt\n")

    def test_check_reports_what_a_conversion_then_creates_and_changes_nothing(self):
        # Files already there push the names to counters; a folder holds a name as well as a file does.
        out = os.path.join(self.work, "out")
        shutil.copy(os.path.join(ARGS.examples, "expected", "Zelvan-Shelf study 2024-03-14 P01 shelf.txt"), out)
        os.mkdir(os.path.join(out, "Zelvan-Kiosk pilot 2024-05-21 K07 ticket machine.txt"))
        with open(os.path.join(out, "Zelvan-Reading task 03-14-2024 R02(1).txt"), "wb") as f:
            f.write(b"someone else's")
        batches = [
            # Runs through, past a file that lacks a column; the first export twice, so that the second
            # time finds the first time's names.
            ["--on-error", "continue", "in/" + GOOD[0], "in/" + MISSING_TIMESTAMP, "in/" + GOOD[1],
             "in/" + GOOD[2], "in/" + GOOD[0], "in/" + GOOD[1], "in/" + GOOD[3]],
            # Past a malformed file, which keeps the file it had begun.
            ["--on-error", "continue", "in/" + GOOD[2], "in/" + TRUNCATED, "in/" + GOOD[3]],
        ]
        for batch in batches:
            before = snapshot(self.work)
            checked = self.run_cli("--check", "--json", "-o", "out", *batch)
            self.assertEqual(snapshot(self.work), before, "a check changed the folders")
            converted = self.run_cli("--json", "-o", "out", *batch)

            self.assertEqual(checked.status, converted.status, checked.err)
            self.assertEqual(without_check(checked.records()), converted.records())
            created = sorted(set(snapshot(out)) - {os.path.relpath(name, "out") for name in before})
            foreseen = sorted(os.path.basename(portable(path)) for record in checked.records()
                              for path in record["outputs"])
            self.assertEqual(foreseen, created)
            # The same messages and summary; only the closing line differs.
            self.assertEqual(checked.err.replace("Check complete: no file was written.\n", "Conversion is ready\n")
                             .replace("(--check)", "(--on-error continue)"), converted.err)
        self.assertIn("Zelvan-Shelf study 2024-03-14 P01 shelf(2).txt", self.outputs())

    def test_check_of_a_destination_that_cannot_hold_files_gives_code_5(self):
        with open(os.path.join(self.work, "a file"), "wb") as f:
            f.write(b"not a folder")
        for destination in ("no such folder", "a file", "n" * 300):
            before = snapshot(self.work)
            checked = self.run_cli("--check", "--json", "-o", destination, "in/" + GOOD[2])
            self.assertEqual(snapshot(self.work), before)
            converted = self.run_cli("--json", "-o", destination, "in/" + GOOD[2])
            # A check goes on past every failure: it ran through, with one file that would fail.
            self.assertEqual((checked.status, converted.status), (3, 1), destination)
            self.assertTrue(checked.err.startswith(TARGET_MESSAGE), checked.err)
            record = without_check(checked.records())[0]
            self.assertEqual((record["code"], record["result"], record["outputs"]), (5, "CannotCreateTarget", []))
            self.assertTrue(record["detail"].startswith("cannot create "), record["detail"])
            self.assertEqual(record, converted.records()[0])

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
            (["--frobnicate"], 2, "", None),
            (["--on-error", "continue", "-o", "out", "in/" + GOOD[1], "in/absent.tsv"], 3, "", None),
            (["--on-error", "sometimes", "in/" + GOOD[1]], 2, "", None),
        ]
        for arguments, status, out, err in cases:
            result = self.run_cli(*arguments)
            # What the program said, should the status be other than expected: a failure then shows why.
            self.assertEqual(result.status, status, (arguments, result.err))
            self.assertEqual(result.out, out, arguments)
            if status == 3:
                self.assertTrue(result.err.endswith("Conversion is ready\n1 of 2 files converted; 1 failed\n"),
                                result.err)
            elif err is None:
                self.assertEqual(len(result.err.splitlines()), 2, result.err)
                self.assertIn("--help", result.err)
                # An unknown option is named, whatever else is missing.
                if "--frobnicate" in arguments:
                    self.assertIn("--frobnicate", result.err.splitlines()[0])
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

    def test_windows_build_expands_wildcards_in_file_arguments(self):
        if not ARGS.emulator:
            self.skipTest("a POSIX shell expands wildcards before the program starts")
        pick = os.path.join(self.work, "pick")
        os.mkdir(pick)
        for name, source in (("b-second.tsv", GOOD[1]), ("A-first.tsv", GOOD[0]), ("C-third.TSV", GOOD[0])):
            shutil.copy(os.path.join(self.work, "in", source), os.path.join(pick, name))
        os.mkdir(os.path.join(pick, "folder.tsv"))
        result = self.run_cli("--json", "--on-error", "continue", "-o", "out", "pick\\*.tsv", "pick\\none*.tsv")
        self.assertEqual(result.status, 3, result.err)
        self.assertEqual([(portable(record["source"]), record["code"]) for record in result.records()],
                         [("pick/A-first.tsv", 0), ("pick/b-second.tsv", 0), ("pick/C-third.TSV", 0),
                          ("pick/none*.tsv", 1)])

    def test_file_names_that_are_not_utf8_are_escaped_on_the_terminal_and_replaced_in_records(self):
        if ARGS.emulator or os.name != "posix":
            self.skipTest("POSIX file names are bytes; Windows ones are UTF-16")
        bad = b"in/bad\xff name.tsv"
        shutil.copy(os.path.join(self.work, "in", MISSING_TIMESTAMP), os.path.join(self.work.encode(), bad))
        completed = subprocess.run(command([b"--json", b"--on-error", b"continue", b"-o", b"out", bad,
                                            b"in/" + GOOD[1].encode()]),
                                   cwd=self.work, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        result = Result(completed)
        self.assertEqual(result.status, 3, result.err)
        self.assertIn("The file in/bad\\xFF name.tsv was not converted.", result.err)
        self.assertIn("  in/bad\\xFF name.tsv:1: ", result.err)
        self.assertEqual([record["source"] for record in result.records()],
                         ["in/bad\ufffd name.tsv", "in/" + GOOD[1]])


class Signals(unittest.TestCase):
    """A signal cancels the batch: the file in progress leaves nothing behind, earlier files stay.

    Under Wine, SIGINT reaches the Windows program as Ctrl-C; SIGTERM ends a Wine process outright, so
    only SIGINT is sent there.
    """

    @classmethod
    def setUpClass(cls):
        if os.name != "posix":
            raise unittest.SkipTest("sends POSIX signals")
        cls._exports = tempfile.TemporaryDirectory(prefix="vemox-cli-large-")
        cls.big = os.path.join(cls._exports.name, "big.tsv")
        # About 200 MB of 25 kB recordings: observation files are created all the way through.
        rows = b"".join(b"R00000\t%d\tM\t%d\t0\n" % (t * 17, t % 2) for t in range(1000))
        with open(cls.big, "wb") as f:
            f.write(b"RecordingName\tRecordingTimestamp\tMediaName\tAOI[A]Hit\tAOI[B]Hit\n")
            for n in range(8000):
                f.write(rows.replace(b"R00000", b"R%05d" % n))

    @classmethod
    def tearDownClass(cls):
        cls._exports.cleanup()

    def setUp(self):
        # Paths relative to the work folder: the Windows build would take "/..." for an option.
        self._folder = tempfile.TemporaryDirectory(prefix="vemox-cli-")
        self.out = os.path.join(self._folder.name, "out")
        os.mkdir(self.out)
        shutil.copytree(ARGS.examples, os.path.join(self._folder.name, "in"), ignore=shutil.ignore_patterns("expected"))
        os.symlink(self.big, os.path.join(self._folder.name, "in", "big.tsv"))

    def tearDown(self):
        self._folder.cleanup()

    def start(self, arguments, **options):
        return subprocess.Popen(command(arguments), cwd=self._folder.name, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=default_signals, **options)

    def cases(self):
        """The signals to send, with how the program must end: by the same signal (a POSIX program), or
        with the exit status 128 + the signal (the Windows program)."""
        if ARGS.emulator:
            return ((signal.SIGINT, 130),)
        return ((signal.SIGINT, -signal.SIGINT), (signal.SIGTERM, -signal.SIGTERM))

    def wait_for(self, condition, process):
        deadline = time.monotonic() + 120
        while not condition():
            self.assertIsNone(process.poll(), "the program ended before the signal")
            self.assertLess(time.monotonic(), deadline, "waited too long for the moment to signal")
            time.sleep(0.002)

    def test_a_signal_in_the_middle_of_a_large_export(self):
        small, big = "in/" + GOOD[0], "in/big.tsv"
        for number, status in self.cases():
            for name in os.listdir(self.out):
                os.remove(os.path.join(self.out, name))
            # A name that the large export's conversion would take: it must stay as it is.
            with open(os.path.join(self.out, "Zelvan- R00003.txt"), "wb") as f:
                f.write(b"someone else's")
            process = self.start(["--json", "-o", "out", small, big])
            self.wait_for(lambda: any(name.startswith("Zelvan- R0") and name != "Zelvan- R00003.txt"
                                      for name in os.listdir(self.out)), process)
            process.send_signal(number)
            out, err = process.communicate(timeout=120)
            self.assertEqual(process.returncode, status, err)
            self.assertEqual(err.decode(), "Conversion cancelled.\n")
            records = [json.loads(line) for line in out.decode().splitlines()]
            self.assertEqual(len(records), 2, out)
            self.assertEqual((records[0]["source"], records[0]["code"]), (small, 0))
            self.assertEqual(records[1], {"source": big, "code": None, "result": "Cancelled", "outputs": []})
            self.assertEqual(sorted(os.listdir(self.out)),
                             ["Zelvan- R00003.txt", "Zelvan-Shelf study 2024-03-14 P01 shelf.txt",
                              "Zelvan-Shelf study 2024-03-14 P02 shelf.txt"])
            with open(os.path.join(self.out, "Zelvan- R00003.txt"), "rb") as f:
                self.assertEqual(f.read(), b"someone else's")

    def test_a_signal_while_the_question_waits_for_its_answer(self):
        sources = ["in/" + name for name in (GOOD[0], MISSING_TIMESTAMP, GOOD[2])]
        for number, status in self.cases():
            process = self.start(["--json", "--on-error", "ask", "-o", "out", *sources], stdin=subprocess.PIPE)
            err = b""
            while not err.endswith(b"Continue? [y/n] "):
                chunk = os.read(process.stderr.fileno(), 4096)
                self.assertTrue(chunk, err)
                err += chunk
            process.send_signal(number)
            out, rest = process.communicate(timeout=60)
            err = (err + rest).decode()
            self.assertEqual(process.returncode, status, err)
            self.assertIn(CODE3_QUESTION, err)
            self.assertTrue(err.endswith("Continue? [y/n] \nConversion cancelled.\n"), err)
            self.assertEqual([json.loads(line)["code"] for line in out.decode().splitlines()], [0, 3])

    def test_a_second_signal_right_after_the_first_leaves_nothing_of_the_cancelled_export(self):
        if ARGS.emulator:
            self.skipTest("two POSIX signals a fraction of a millisecond apart")
        for attempt in range(12):
            for name in os.listdir(self.out):
                os.remove(os.path.join(self.out, name))
            process = self.start(["-q", "-o", "out", "in/big.tsv"])
            self.wait_for(lambda: os.listdir(self.out), process)
            process.send_signal(signal.SIGINT)
            time.sleep(0.0002 * (attempt % 3))
            process.send_signal(signal.SIGINT)
            process.communicate(timeout=120)
            self.assertEqual(process.returncode, -signal.SIGINT, attempt)
            self.assertEqual(os.listdir(self.out), [], attempt)

    def test_a_loop_in_the_shell_stops_at_the_signal(self):
        if ARGS.emulator:
            self.skipTest("a POSIX shell's loop")
        # As Ctrl-C in a terminal does: the signal goes to the shell and the program alike.
        loop = "for i in 1 2 3; do %s -q -o out in/big.tsv; done; echo after" % " ".join(
            shlex.quote(part) for part in command([]))
        shell = subprocess.Popen(["bash", "-c", loop], cwd=self._folder.name, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, start_new_session=True)
        self.wait_for(lambda: os.listdir(self.out), shell)
        os.killpg(shell.pid, signal.SIGINT)
        out, err = shell.communicate(timeout=120)
        self.assertEqual(shell.returncode, -signal.SIGINT, err)
        self.assertEqual(out, b"", "the loop went on after the signal")
        self.assertEqual(os.listdir(self.out), [])

    def test_a_file_size_limit_gives_code_5(self):
        if ARGS.emulator:
            self.skipTest("the limit would also hold Wine's own files")
        def limited():
            default_signals()
            resource.setrlimit(resource.RLIMIT_FSIZE, (200, 200))

        completed = subprocess.run(command(["--json", "-o", "out", "in/" + GOOD[2]]),
                                   cwd=self._folder.name, stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=60, preexec_fn=limited)
        result = Result(completed)
        self.assertEqual(result.status, 1, result.err)
        self.assertTrue(result.err.startswith(TARGET_MESSAGE), result.err)
        record = result.records()[0]
        self.assertEqual((record["code"], record["result"]), (5, "CannotCreateTarget"))
        self.assertIn("File too large", record["detail"])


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
