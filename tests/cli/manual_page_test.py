#!/usr/bin/env python3
"""The manual page against the program: every option that `vemox-convert --help` names is described in
the page, the page carries the version that `--version` prints, and groff renders it without a warning.

Run by CTest: manual_page_test.py --binary PATH --page PATH (the page as configured into the build).
"""
import argparse
import re
import shutil
import subprocess
import sys
import unittest

ARGS = None

# A short or long option as help texts write them: "-o", "--on-error"; not the hyphen inside a word.
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9-]*)")


def program_output(*arguments):
    completed = subprocess.run([ARGS.binary, *arguments], stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=60, check=True)
    return completed.stdout.decode("utf-8")


def render(device, *options):
    """The page as groff lays it out, and what groff said on standard error."""
    completed = subprocess.run(["groff", "-man", "-T" + device, "-ww", *options, ARGS.page],
                               capture_output=True, timeout=60)
    return completed.returncode, completed.stdout.decode("utf-8", "replace"), completed.stderr.decode()


def needs_groff(test):
    return unittest.skipUnless(shutil.which("groff"), "groff is not installed (scripts/setup.sh installs it)")(test)


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(ARGS.page, encoding="utf-8") as f:
            cls.source = f.read()

    def test_help_names_the_options_it_is_checked_against(self):
        # Guards the parsing below: an empty list would make the next test pass on any page.
        self.assertTrue({"-o", "--output", "--on-error", "--json", "-q", "--quiet", "-h", "--help",
                         "--version"} <= set(OPTION.findall(program_output("--help"))))

    @needs_groff
    def test_every_option_of_help_is_in_the_rendered_page(self):
        options = sorted(set(OPTION.findall(program_output("--help"))))
        # No hyphenation and long lines, so that no option is split; backspace overstrikes removed.
        status, text, _ = render("ascii", "-rHY=0", "-rLL=200n", "-P-c")
        self.assertEqual(status, 0)
        text = re.sub(".\b", "", text)
        words = set(OPTION.findall(text))
        missing = [option for option in options if option not in words]
        self.assertEqual(missing, [], "options of --help that the manual page does not name")

    def test_title_line_carries_the_version_of_the_program(self):
        version = program_output("--version").strip()
        title = next(line for line in self.source.splitlines() if line.startswith(".TH "))
        self.assertIn('"vemox-convert %s"' % version, title)
        self.assertNotIn("@", self.source, "a variable was left unconfigured")

    def test_required_sections_are_present(self):
        sections = re.findall(r"^\.SH (.+)$", self.source, re.MULTILINE)
        for wanted in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "JSON RECORDS", "EXAMPLES"):
            self.assertIn(wanted, sections)

    @needs_groff
    def test_groff_renders_it_without_warnings(self):
        status, text, warnings = render("utf8", "-z")
        self.assertEqual(status, 0)
        self.assertEqual(warnings, "")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--page", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
