"""The Python section of the README: each of its examples runs as written, on a copy of examples/."""

import os
import re
import shutil
import subprocess
import sys

import pytest

import vemox_convert
from conftest import EXAMPLES, SOURCE_DIR, run_cli


def python_examples():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("\n## Python\n"):]
    section = section[:section.index("\n## ", 1)]
    return re.findall(r"```python\n(.*?)```", section, re.S)


EXAMPLES_IN_README = python_examples()


def test_the_section_shows_three_examples():
    assert len(EXAMPLES_IN_README) == 3


@pytest.mark.parametrize("number", range(len(EXAMPLES_IN_README)))
def test_an_example_runs_as_written(tmp_path, number):
    shutil.copytree(EXAMPLES, tmp_path / "examples")
    # The package that the tests import, wherever it lies (the build tree, or a wheel's installation).
    where = os.path.dirname(os.path.dirname(vemox_convert.__file__))
    done = subprocess.run([sys.executable, "-c", EXAMPLES_IN_README[number]], cwd=tmp_path, capture_output=True,
                          text=True, check=False, env=dict(os.environ, PYTHONPATH=where))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip()
    written = sorted(os.listdir(tmp_path / "observations")) if (tmp_path / "observations").exists() else []
    if number == 0:  # every export of examples/ but the broken ones
        assert written == sorted(os.listdir(os.path.join(EXAMPLES, "expected")))
    if number == 2:  # the .tsv exports, as vemox-convert converts them
        (tmp_path / "cli").mkdir()
        tsv = sorted(str(p) for p in (tmp_path / "examples").glob("*.tsv"))
        status, _, errors = run_cli(["--quiet", "-o", str(tmp_path / "cli")] + tsv)
        assert status == 0, errors
        assert written == sorted(os.listdir(tmp_path / "cli")) and f"{len(written)} observation files" in done.stdout
