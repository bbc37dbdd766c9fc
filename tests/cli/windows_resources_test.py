#!/usr/bin/env python3
"""The version records and manifests of both Windows programs, read from the .exe files as Windows reads
them: through the resource section of the PE file.

Run by CTest (Windows build): windows_resources_test.py --cli vemox-convert.exe --dialog VemoxConverter.exe
--version X.Y.Z. With --probe (a Windows program that prints a file's version record through
GetFileVersionInfoW) and --emulator, the versions are also read back under the emulator, as Explorer
shows them.
"""
import argparse
import os
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

ARGS = None

RT_VERSION = 16
RT_MANIFEST = 24
RESOURCE_DIRECTORY = 2  # index of the resource table among the optional header's data directories
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"  # also Windows 11

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"


class PeFile:
    """The resources of a PE32+ file: {(type, name): bytes} of the first language of each."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        data = self.data
        assert data[:2] == b"MZ", path
        header = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[header:header + 4] == b"PE\0\0", path
        sections, optional_size = struct.unpack_from("<H12xH", data, header + 6)
        optional = header + 24
        assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not PE32+"
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        self.time_stamp = struct.unpack_from("<I", data, header + 8)[0]
        self.sections = []
        for index in range(sections):
            at = optional + optional_size + 40 * index
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((address, max(size, raw_size), raw))
        resource_rva = struct.unpack_from("<I", data, optional + 112 + 8 * RESOURCE_DIRECTORY)[0]
        self.resources = {}
        if resource_rva:
            self._walk(self.offset(resource_rva), self.offset(resource_rva), [])

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError("RVA %#x lies in no section" % rva)

    def _walk(self, root, table, path):
        named, numbered = struct.unpack_from("<HH", self.data, table + 12)
        for index in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, table + 16 + 8 * index)
            if name & 0x80000000:
                length = struct.unpack_from("<H", self.data, root + (name & 0x7FFFFFFF))[0]
                start = root + (name & 0x7FFFFFFF) + 2
                name = self.data[start:start + 2 * length].decode("utf-16-le")
            if target & 0x80000000:
                self._walk(root, root + (target & 0x7FFFFFFF), path + [name])
            else:  # a language of (type, name): its data entry
                rva, size = struct.unpack_from("<II", self.data, root + target)
                start = self.offset(rva)
                self.resources.setdefault((path[0], path[1]), self.data[start:start + size])


def version_block(data, at=0):
    """One node of a version record: (key, value bytes, value is text, children), and where it ends."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node, child = version_block(data, child)
        children.append(node)
        child = (child + 3) & ~3
    return (key, value, is_text, children), end


def read_version_record(data):
    """(file version, product version) of VS_FIXEDFILEINFO as dotted text, and the strings."""
    (key, fixed, _, children), _ = version_block(data)
    assert key == "VS_VERSION_INFO", key
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
    assert signature == 0xFEEF04BD, hex(signature)

    def dotted(ms, ls):
        return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    for child_key, _, _, tables in children:
        if child_key == "StringFileInfo":
            for _, _, _, entries in tables:
                for name, value, _, _ in entries:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


# What each program must carry: its file names, and the settings of its manifest (None: absent).
PROGRAMS = {
    "cli": {"OriginalFilename": "vemox-convert.exe", "InternalName": "vemox-convert",
            "identity": "Vemox.Argent.Converter.CommandLine",
            "settings": {SETTINGS_2016 + "longPathAware": "true", SETTINGS_2019 + "activeCodePage": "UTF-8",
                         SETTINGS_2005 + "dpiAware": None}},
    "dialog": {"OriginalFilename": "VemoxConverter.exe", "InternalName": "VemoxConverter",
               "identity": "Vemox.Argent.Converter",
               "settings": {SETTINGS_2016 + "longPathAware": "true", SETTINGS_2019 + "activeCodePage": None,
                            SETTINGS_2005 + "dpiAware": "true"}},
}


class WindowsResources(unittest.TestCase):
    def program(self, which):
        return PeFile(getattr(ARGS, which))

    def resource(self, which, kind, name):
        resources = self.program(which).resources
        self.assertIn((kind, name), resources, "%s has no resource %d of type %d" % (which, name, kind))
        return resources[(kind, name)]

    def test_version_record_carries_the_project_version(self):
        quad = ARGS.version + ".0"
        for which, wanted in PROGRAMS.items():
            with self.subTest(which):
                file_version, product_version, strings = read_version_record(
                    self.resource(which, RT_VERSION, 1))
                self.assertEqual((file_version, product_version), (quad, quad))
                self.assertEqual(strings["FileVersion"], quad)
                self.assertEqual(strings["ProductVersion"], quad)
                self.assertEqual(strings["OriginalFilename"], wanted["OriginalFilename"])
                self.assertEqual(strings["InternalName"], wanted["InternalName"])
                self.assertEqual(strings["ProductName"], "Keldra Vemox Argent File Converter Tool")
                self.assertTrue(strings["FileDescription"])

    def test_manifest_asks_for_long_paths_windows_10_and_the_invoker_level(self):
        for which, wanted in PROGRAMS.items():
            with self.subTest(which):
                manifest = ElementTree.fromstring(self.resource(which, RT_MANIFEST, 1))
                identity = manifest.find(ASSEMBLY + "assemblyIdentity")
                self.assertEqual((identity.get("name"), identity.get("version")),
                                 (wanted["identity"], ARGS.version + ".0"))
                level = manifest.find(".//" + ASM_V3 + "requestedExecutionLevel")
                self.assertEqual((level.get("level"), level.get("uiAccess")), ("asInvoker", "false"))
                settings = manifest.find(ASM_V3 + "application/" + ASM_V3 + "windowsSettings")
                for setting, value in wanted["settings"].items():
                    found = settings.find(setting)
                    self.assertEqual(None if found is None else found.text, value, setting)
                systems = [system.get("Id") for system in manifest.iter(COMPATIBILITY + "supportedOS")]
                self.assertEqual(systems, [WINDOWS_10])

    def test_programs_are_reproducible_and_randomised(self):
        # No link time (it would differ from build to build); ASLR with 64-bit addresses, and no
        # executable data.
        for which in PROGRAMS:
            with self.subTest(which):
                program = self.program(which)
                self.assertEqual(program.time_stamp, 0)
                for flag, name in ((0x20, "HIGH_ENTROPY_VA"), (0x40, "DYNAMIC_BASE"), (0x100, "NX_COMPAT")):
                    self.assertTrue(program.dll_characteristics & flag, name)

    def test_the_system_reads_the_version_of_each_program(self):
        if not ARGS.probe:
            self.skipTest("no probe program given")
        quad = ARGS.version + ".0"
        for which in PROGRAMS:
            with self.subTest(which):
                path = os.path.abspath(getattr(ARGS, which))
                if ARGS.emulator:  # the drive that maps the root folder
                    path = "Z:" + path.replace("/", "\\")
                completed = subprocess.run(ARGS.emulator + [ARGS.probe, path], capture_output=True, timeout=120)
                self.assertEqual(completed.returncode, 0, completed.stderr)
                self.assertEqual(completed.stdout.decode("utf-8").splitlines(),
                                 ["file " + quad, "product " + quad, "FileVersion " + quad, "ProductVersion " + quad,
                                  "OriginalFilename " + PROGRAMS[which]["OriginalFilename"]])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True, help="vemox-convert.exe")
    parser.add_argument("--dialog", required=True, help="VemoxConverter.exe")
    parser.add_argument("--version", required=True, help="project()'s version, X.Y.Z")
    parser.add_argument("--probe", default="", help="prints a file's version record as the system reads it")
    parser.add_argument("--emulator", default="", help="runs the probe, e.g. wine")
    ARGS, rest = parser.parse_known_args()
    ARGS.emulator = ARGS.emulator.split(";") if ARGS.emulator else []
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
