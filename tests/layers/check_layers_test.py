#!/usr/bin/env python3
"""The layer check finds what it must: run on small trees made to break one rule each."""

import os
import subprocess
import sys
import tempfile
import unittest

# Spelled in two parts, so that this file itself names no control id.
CONTROL = "IDC" + "_"
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


class CheckLayersTest(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as file:
                    file.write(text)
            return subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)

    def test_the_real_tree_holds(self):
        completed = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(completed.returncode, 0, completed.stdout)

    def test_allowed_includes_pass(self):
        completed = self.check({
            "tsv/a.cpp": '#include "tsv/b.h"\n#include "reading/line_reader.h"\n#include <vector>\n',
            "batch/a.cpp": '#include "vemox/engine.h"\n#include "platform/text_codec.h"\n',
            "include/vemox/a.h": '#include "vemox/outcome.h"\n#include <filesystem>\n',
            "web/a.cpp": '#include "engine/convert_source.h"\n',
            "cli/a.cpp": '#include <unistd.h>\n#include "batch/x.h"\n',
            "app/a.rc": '#include "app/control_ids.h"\n' + CONTROL + "SOURCE_PATH\n",
            "tests/tsv/t.cpp": '#include "batch/x.h"\n',
        })
        self.assertEqual(completed.returncode, 0, completed.stdout)

    def test_each_broken_rule_is_found(self):
        cases = {
            "a converter that includes the batch": {"tsv/a.cpp": '#include "batch/batch_driver.h"\n'},
            "one converter that includes the other": {"sectioned/a.cpp": '#include "tsv/tsv_converter.h"\n'},
            "the public vocabulary that includes the writer": {
                "include/vemox/a.h": '#include "writing/observation_writer.h"\n'},
            "reading that includes writing": {"reading/a.cpp": '#include "writing/observation_lines.h"\n'},
            "the scan kernels that include the vocabulary": {"scan/a.h": '#include "vemox/outcome.h"\n'},
            "the batch that includes a front end": {"batch/a.cpp": '#include "cli/run.h"\n'},
            "a system header in the core": {"reading/a.cpp": "#include <windows.h>\n"},
            "a system header below the front ends": {"engine/a.cpp": "#include <sys/stat.h>\n"},
            "a control id in the command line": {"cli/a.cpp": "int x = " + CONTROL + "DESTINATION_FOLDER;\n"},
            "a control id in a test outside app/": {"tests/cli/a.cpp": "// " + CONTROL + "SOURCE_PATH\n"},
        }
        for what, files in cases.items():
            with self.subTest(what):
                completed = self.check(files)
                self.assertEqual(completed.returncode, 1, completed.stdout)
                self.assertIn(next(iter(files)), completed.stdout)


if __name__ == "__main__":
    unittest.main()
