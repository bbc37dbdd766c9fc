"""The wheel, as the release script writes it (python/make_wheel.py on the built package): the same
bytes on every run, complete and honest metadata, and installed with pip --no-index into a fresh
virtual environment with nothing else, it converts the examples into exactly examples/expected/."""

import base64
import csv
import email.parser
import hashlib
import io
import os
import subprocess
import sys
import zipfile

import pytest

from conftest import EXAMPLES, GOOD_EXAMPLES, SOURCE_DIR, folder_bytes

VERSION = os.environ.get("VEMOX_VERSION", "4.0.0")
WHEEL_NAME = f"vemox_convert-{VERSION}-cp311-cp311-linux_x86_64.whl"


def make_wheel(out_dir, timezone):
    package = os.environ.get("VEMOX_PACKAGE_DIR")
    if not package:
        pytest.skip("VEMOX_PACKAGE_DIR names no built package")
    done = subprocess.run(
        [sys.executable, os.path.join(SOURCE_DIR, "python", "make_wheel.py"), "--package-dir", package,
         "--version", VERSION, "--homepage", "https://vemox.invalid/vemox-convert",
         "--license", os.path.join(SOURCE_DIR, "LICENSE"), "--readme", os.path.join(SOURCE_DIR, "README.md"),
         "--out-dir", str(out_dir)],
        env=dict(os.environ, SOURCE_DATE_EPOCH="1765000000", TZ=timezone, PYTHONDONTWRITEBYTECODE="1"),
        capture_output=True, text=True, check=True)
    path = done.stdout.strip()
    assert os.path.basename(path) == WHEEL_NAME
    return path


@pytest.fixture(scope="module")
def wheel(tmp_path_factory):
    return make_wheel(tmp_path_factory.mktemp("wheel"), "UTC")


def test_two_runs_give_the_same_bytes(wheel, tmp_path):
    with open(wheel, "rb") as first, open(make_wheel(tmp_path, "Pacific/Auckland"), "rb") as second:
        assert first.read() == second.read()


def test_the_wheel_holds_the_package_and_its_record(wheel):
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        dist_info = f"vemox_convert-{VERSION}.dist-info/"
        assert names == ["vemox_convert/__init__.py", "vemox_convert/_core.cpython-311-x86_64-linux-gnu.so",
                         "vemox_convert/_core.pyi", "vemox_convert/py.typed", dist_info + "LICENSE",
                         dist_info + "METADATA", dist_info + "WHEEL", dist_info + "RECORD"]
        rows = list(csv.reader(io.StringIO(archive.read(dist_info + "RECORD").decode())))
        assert [row[0] for row in rows] == names
        for name, digest, size in rows[:-1]:
            data = archive.read(name)
            encoded = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            assert (digest, int(size)) == (f"sha256={encoded}", len(data)), name
        assert rows[-1] == [dist_info + "RECORD", "", ""]
        meta = email.parser.Parser().parsestr(archive.read(dist_info + "METADATA").decode())
        wheel_file = archive.read(dist_info + "WHEEL").decode()
    assert (meta["Name"], meta["Version"], meta["License"]) == ("vemox-convert", VERSION, "MIT")
    assert meta["Home-page"] == "https://vemox.invalid/vemox-convert" and meta["Requires-Python"] == "==3.11.*"
    assert meta.get_payload().startswith("## Python\n")
    assert "Tag: cp311-cp311-linux_x86_64\n" in wheel_file and "Root-Is-Purelib: false\n" in wheel_file


def test_it_installs_into_a_fresh_environment_and_converts_the_examples(wheel, tmp_path):
    environment = tmp_path / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", str(environment)], check=True)
    python = str(environment / "bin" / "python")
    clean = {key: value for key, value in os.environ.items() if not key.startswith("PYTHON")}
    subprocess.run([python, "-m", "pip", "install", "--quiet", "--no-index", wheel], env=clean, check=True)
    listed = subprocess.run([python, "-m", "pip", "list", "--format=freeze"], env=clean, capture_output=True,
                            text=True, check=True).stdout.split()
    assert sorted(entry.split("==")[0] for entry in listed) == ["pip", "setuptools", "vemox-convert"]

    out = tmp_path / "out"
    out.mkdir()
    script = """
import os, sys, vemox_convert
print(vemox_convert.__file__)
examples, out = sys.argv[1], sys.argv[2]
for name in sys.argv[3:]:
    vemox_convert.convert(os.path.join(examples, name), out)
try:
    vemox_convert.to_dataframe(os.path.join(examples, sys.argv[3]))
except ImportError as error:
    print("ImportError:", error)
"""
    done = subprocess.run([python, "-c", script, EXAMPLES, str(out)] + GOOD_EXAMPLES, cwd="/", env=clean,
                          capture_output=True, text=True, check=True)
    imported_from, refused = done.stdout.splitlines()
    assert imported_from.startswith(str(environment)), "the package must come from the environment"
    assert "needs pandas" in refused
    assert folder_bytes(out) == folder_bytes(os.path.join(EXAMPLES, "expected"))
