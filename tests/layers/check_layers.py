#!/usr/bin/env python3
"""Checks that the sources keep to the layers of the build.

    include/vemox/ (the public vocabulary)
      <- platform/, scan/ <- common/
      <- reading/, writing/
      <- tsv/, sectioned/
      <- engine/ <- batch/ <- cli/, app/, web/, python/

A folder's sources include only headers of their own folder and of the layers below it; the public
headers ("vemox/...") include only each other; the two converters do not include each other; nothing
below the front ends includes an operating-system header (that is platform/'s job); and nothing outside
app/ names a control id of the dialog (IDC_...).

    check_layers.py [--root DIR]     exit status 1, with one line per finding, when a rule is broken
"""

import argparse
import os
import re
import sys

CORE = {"vemox", "platform", "common", "scan"}
BELOW = {
    "vemox": set(),
    "platform": {"vemox"},
    "common": {"vemox", "scan"},
    "scan": set(),
    "reading": CORE,
    "writing": CORE,
    "tsv": CORE | {"reading", "writing"},
    "sectioned": CORE | {"reading", "writing"},
    "engine": CORE | {"reading", "writing", "tsv", "sectioned"},
    "batch": CORE | {"reading", "writing", "tsv", "sectioned", "engine"},
}
FRONT_ENDS = {"cli", "app", "web", "python"}
for front_end in FRONT_ENDS:
    BELOW[front_end] = BELOW["batch"] | {"batch"}
# Headers of an operating system rather than of the language: only platform/ and the front ends use them.
SYSTEM_HEADER = re.compile(
    r"^(windows|winbase|winuser|shellapi|shlobj|objbase|commctrl|io|fcntl|unistd|dirent|pthread|signal)\.h$"
    r"|^sys/|^arpa/|^netinet/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".rc")
SKIPPED_FOLDERS = {".git", "build", "dist", "out", "node_modules"}


def own_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = [f for f in folders if f not in SKIPPED_FOLDERS]
        for name in files:
            yield os.path.relpath(os.path.join(folder, name), root)


def layer_of(relative):
    parts = relative.split(os.sep)
    # The public headers are the layer "vemox", as they are included ("vemox/engine.h").
    if parts[:2] == ["include", "vemox"]:
        return "vemox"
    # The dialog's own tests are part of app/; every other test, benchmark and fuzz target may reach
    # any layer, and is checked for the control ids only.
    return parts[0] if parts[0] in BELOW and parts[0] != "vemox" else None


def check(root):
    findings = []
    for relative in own_files(root):
        path = os.path.join(root, relative)
        layer = layer_of(relative)
        is_source = relative.endswith(SOURCE_SUFFIXES)
        if not is_source and layer is None and not relative.endswith((".py", ".sh", ".cmake", ".txt")):
            continue
        try:
            with open(path, encoding="utf-8", errors="replace") as file:
                text = file.read()
        except OSError:
            continue
        if "IDC_" in text and layer != "app" and os.path.abspath(path) != os.path.abspath(__file__):
            findings.append(f"{relative}: names a control id of the dialog (IDC_...) outside app/")
        if not is_source or layer is None:
            continue
        for match in INCLUDE.finditer(text):
            quoted, header = match.group(1) == '"', match.group(2)
            if quoted:
                target = header.split("/", 1)[0]
                if target in BELOW and target != layer and target not in BELOW[layer]:
                    findings.append(f"{relative}: includes {header}, against the direction of the layers")
            elif SYSTEM_HEADER.search(header) and layer not in FRONT_ENDS and layer != "platform":
                findings.append(f"{relative}: includes the system header <{header}> outside platform/")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    arguments = parser.parse_args()
    findings = check(os.path.abspath(arguments.root))
    for finding in sorted(findings):
        print(finding)
    if findings:
        print(f"check_layers: {len(findings)} finding(s)")
        return 1
    print("check_layers: the layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
