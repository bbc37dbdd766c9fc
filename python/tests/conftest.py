"""What the package's tests share: the built vemox-convert to compare with, the example exports,
exports made by the benchmark's generator, and an independent reading of observation files.

CTest sets the environment (python/tests/CMakeLists.txt): PYTHONPATH to the build tree's package,
VEMOX_CLI, VEMOX_BENCH_GEN, VEMOX_SOURCE_DIR, VEMOX_PACKAGE_DIR and VEMOX_VERSION.
"""

import json
import os
import shutil
import subprocess

import pytest

SOURCE_DIR = os.environ.get("VEMOX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(SOURCE_DIR, "examples")
GOOD_EXAMPLES = sorted(name for name in os.listdir(EXAMPLES) if name.endswith((".tsv", ".vexo")))


def cli_path():
    path = os.environ.get("VEMOX_CLI")
    if not path:
        pytest.skip("VEMOX_CLI names no vemox-convert to compare with")
    return path


def run_cli(arguments, cwd=None):
    """vemox-convert with `arguments` (standard input not a terminal): (exit status, JSON records, stderr)."""
    done = subprocess.run([cli_path()] + [os.fsencode(a) for a in arguments], cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, check=False)
    records = [json.loads(line) for line in done.stdout.decode().splitlines()]
    return done.returncode, records, done.stderr.decode(errors="replace")


def folder_bytes(folder):
    """{file name as bytes: content} of every file in `folder`."""
    folder = os.fsencode(folder)
    result = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def read_observation_file(data):
    """An observation file read plainly, as a check of the package's own reading: (date, start time,
    rows of (time, event, action, media, note)) with texts decoded as the package decodes them."""
    lines = data.split(b"\r\n")
    assert lines[-1] == b"", "every line ends in CR LF"
    date, start_time = lines[0].split(b"\t")
    assert lines[1] == b"0\t\t\t\t\t", "the opening row"
    rows = []
    for line in lines[2:-1]:
        fields = line.split(b"\t")
        assert len(fields) == 6 and fields[5] == b"", line
        text = [f.decode("utf-8", "surrogateescape") for f in fields[1:5]]
        rows.append((int(fields[0]),) + tuple(text))
    decode = lambda b: b.decode("utf-8", "surrogateescape")  # noqa: E731
    return decode(date), decode(start_time), rows


@pytest.fixture
def out(tmp_path):
    """An empty destination folder."""
    folder = tmp_path / "out"
    folder.mkdir()
    return folder


def _generator():
    path = os.environ.get("VEMOX_BENCH_GEN")
    if not path:
        pytest.skip("VEMOX_BENCH_GEN names no export generator (the linux preset builds it)")
    return path


class Generated:
    """Exports written by vemox-bench-gen, once per test session: gen(kind, size_mb, *options)."""

    def __init__(self, folder):
        self.folder = folder
        self.made = {}

    def __call__(self, kind, size_mb, *options, seed=7):
        key = (kind, size_mb, options, seed)
        if key not in self.made:
            extension = ".vexo" if kind == "vexo" else ".tsv"
            path = os.path.join(self.folder, f"{kind}-{size_mb}-{seed}-{len(self.made)}{extension}")
            subprocess.run([_generator(), kind, str(size_mb), str(seed), path] + list(options), check=True,
                           stdout=subprocess.DEVNULL)
            self.made[key] = path
        return self.made[key]


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    folder = tmp_path_factory.mktemp("generated")
    yield Generated(str(folder))
    shutil.rmtree(folder, ignore_errors=True)
