#!/usr/bin/python3
"""Writes the wheel of vemox_convert from the package folder that the build lays out, byte for byte the
same on every run from the same files.

    make_wheel.py --package-dir BUILD/python/vemox_convert --version 4.0.0 --homepage URL \
        --license LICENSE --readme README.md --out-dir DIST

Run it with the interpreter that the module was built for (Debian's /usr/bin/python3): it imports the
built module to check its version, and takes the wheel's tags from the module's file name. The
standard library is all it needs: no network and no build front end. The same files and the same
SOURCE_DATE_EPOCH give the same bytes: the entries sorted, one time for all of them, fixed permissions,
one compression level, no extra fields. Prints the wheel's path.
"""

import argparse
import base64
import csv
import hashlib
import importlib
import importlib.machinery
import io
import os
import re
import sys
import time
import zipfile

DISTRIBUTION = "vemox-convert"
PACKAGE = "vemox_convert"
SUMMARY = "Converts eye-tracking exports (.tsv, .vexo) into observation files, and reads them into Python"
# Only these names of the package folder go into the wheel: nothing else that lies there (__pycache__,
# an editor's files) can slip in.
PACKAGE_FILES = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\.pyi?|py\.typed|_core\.cpython-[0-9a-z_-]+\.so")
EARLIEST_ZIP_TIME = 315532800  # 1980-01-01 00:00:00 UTC, the earliest time that a zip entry holds
README_SECTION = "## Python"


def urlsafe_digest(data):
    return base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")


def entry_time():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", EARLIEST_ZIP_TIME))
    return time.gmtime(max(epoch, EARLIEST_ZIP_TIME))[:6]


def wheel_tags(module, platform):
    """cp311-cp311-<platform>, from the module's own suffix; a module built for another interpreter is refused."""
    suffix = importlib.machinery.EXTENSION_SUFFIXES[0]  # .cpython-311-x86_64-linux-gnu.so for Debian's 3.11
    if not module.endswith(suffix):
        sys.exit(f"make_wheel: {module} was not built for this interpreter ({suffix}): run me with the one "
                 "that CMake found")
    tag = f"cp{sys.version_info.major}{sys.version_info.minor}"
    return f"{tag}-{tag}-{platform}"


def built_version(package_dir):
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(os.path.abspath(package_dir)))
    try:
        return importlib.import_module(f"{PACKAGE}._core").__version__
    finally:
        sys.path.pop(0)


def description(readme_path):
    """The README's section on Python, which says how to install and use the package."""
    if not readme_path:
        return SUMMARY + "\n"
    with open(readme_path, encoding="utf-8") as f:
        text = f.read()
    begin = text.find("\n" + README_SECTION + "\n")
    if begin < 0:
        sys.exit(f"make_wheel: {readme_path} has no section {README_SECTION!r}")
    end = text.find("\n## ", begin + 1)
    return text[begin + 1:end if end >= 0 else len(text)].strip("\n") + "\n"


def metadata(version, homepage, long_description):
    fields = [
        ("Metadata-Version", "2.1"),
        ("Name", DISTRIBUTION),
        ("Version", version),
        ("Summary", SUMMARY),
        ("Home-page", homepage),
        ("Author", "the vemox-convert authors"),
        ("License", "MIT"),
        ("License-File", "LICENSE"),
        ("Project-URL", f"Homepage, {homepage}"),
        ("Requires-Python", "==3.11.*"),
        # pandas only for to_dataframe(): the package itself needs nothing but the standard library.
        ("Provides-Extra", "pandas"),
        ("Requires-Dist", 'pandas ; extra == "pandas"'),
        ("Classifier", "License :: OSI Approved :: MIT License"),
        ("Classifier", "Operating System :: POSIX :: Linux"),
        ("Classifier", "Programming Language :: C++"),
        ("Classifier", "Programming Language :: Python :: 3.11"),
        ("Classifier", "Programming Language :: Python :: Implementation :: CPython"),
        ("Classifier", "Topic :: Scientific/Engineering"),
        ("Classifier", "Typing :: Typed"),
        ("Description-Content-Type", "text/markdown"),
    ]
    return "".join(f"{key}: {value}\n" for key, value in fields) + "\n" + long_description


def record(entries, record_name):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    for name, data, _ in entries:
        writer.writerow([name, f"sha256={urlsafe_digest(data)}", len(data)])
    writer.writerow([record_name, "", ""])
    return out.getvalue().encode("utf-8")


def write_zip(path, entries):
    stamp = entry_time()
    partial = path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, path)


def build(package_dir, version, homepage, license_path, readme_path, platform, out_dir):
    names = sorted(n for n in os.listdir(package_dir)
                   if PACKAGE_FILES.fullmatch(n) and os.path.isfile(os.path.join(package_dir, n)))
    modules = [n for n in names if n.endswith(".so")]
    if len(modules) != 1 or "__init__.py" not in names:
        sys.exit(f"make_wheel: {package_dir} should hold __init__.py and one compiled module, not {names}")
    found = built_version(package_dir)
    if found != version:
        sys.exit(f"make_wheel: the built module is version {found}, the build system says {version}")
    tags = wheel_tags(modules[0], platform)

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    dist_info = f"{PACKAGE}-{version}.dist-info"
    entries = [(f"{PACKAGE}/{n}", read(os.path.join(package_dir, n)), 0o755 if n.endswith(".so") else 0o644)
               for n in names]
    entries += [
        (f"{dist_info}/LICENSE", read(license_path), 0o644),
        (f"{dist_info}/METADATA", metadata(version, homepage, description(readme_path)).encode("utf-8"), 0o644),
        (f"{dist_info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: vemox-convert make_wheel.py\n"
                                f"Root-Is-Purelib: false\nTag: {tags}\n").encode("utf-8"), 0o644),
    ]
    record_name = f"{dist_info}/RECORD"
    entries.append((record_name, record(entries, record_name), 0o644))

    os.makedirs(out_dir, exist_ok=True)
    wheel = os.path.join(out_dir, f"{PACKAGE}-{version}-{tags}.whl")
    write_zip(wheel, entries)
    return wheel


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package-dir", required=True, help="the built package folder")
    parser.add_argument("--version", required=True, help="the version of project() in CMakeLists.txt")
    parser.add_argument("--homepage", required=True, help="the project's address, for the metadata")
    parser.add_argument("--license", required=True, help="the license file")
    parser.add_argument("--readme", help="the README, whose Python section becomes the long description")
    parser.add_argument("--platform", default="linux_x86_64", help="the platform tag (default: linux_x86_64)")
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()
    print(build(args.package_dir, args.version, args.homepage, args.license, args.readme, args.platform,
                args.out_dir))


if __name__ == "__main__":
    main()
