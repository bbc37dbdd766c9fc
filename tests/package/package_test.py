#!/usr/bin/env python3
"""The engine as another project uses it: installed with `cmake --install` into a temporary prefix,
found by an outside project through find_package and through pkg-config, it converts the example exports
into the same bytes as vemox-convert and as examples/expected/. A project that adds this source tree
with add_subdirectory gets the engine alone: nothing of GoogleTest, CLI11 or nlohmann-json is looked for,
and nothing lands in its cache but our options.

    package_test.py --build DIR --source DIR --cli PROGRAM --cxx COMPILER --generator NAME
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None
GOOD_EXAMPLES = ["kiosk-visit.vexo", "lab-session.vexo", "reading-study-2025.tsv", "reading-task.tsv", "shelf-study.tsv"]


def run(command, **kwargs):
    completed = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if completed.returncode != 0:
        raise AssertionError(f"{command} failed ({completed.returncode}):\n{completed.stdout}\n{completed.stderr}")
    return completed


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vemox-package-")
        cls.prefix = os.path.join(cls.work, "prefix")
        run(["cmake", "--install", ARGS.build, "--prefix", cls.prefix])
        cls.examples = [os.path.join(ARGS.source, "examples", name) for name in GOOD_EXAMPLES]
        cls.cli_out = os.path.join(cls.work, "cli")
        os.makedirs(cls.cli_out)
        run([ARGS.cli, "-q", "-o", cls.cli_out] + cls.examples)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def assertSameFolders(self, got, expected):
        names = sorted(os.listdir(expected))
        self.assertEqual(sorted(os.listdir(got)), names)
        _, mismatch, errors = filecmp.cmpfiles(got, expected, names, shallow=False)
        self.assertEqual(mismatch + errors, [], f"files differ from {expected}")

    def convert_with(self, program, name):
        out = os.path.join(self.work, name)
        os.makedirs(out)
        completed = run([program, out] + self.examples)
        self.assertEqual(len(completed.stdout.splitlines()), len(self.examples), completed.stdout)
        self.assertSameFolders(out, self.cli_out)
        self.assertSameFolders(out, os.path.join(ARGS.source, "examples", "expected"))

    def test_installed_files(self):
        for relative in ["include/vemox/engine.h", "include/vemox/outcome.h", "lib/libvemox_engine.a",
                         "lib/cmake/vemox_convert/vemox_convert-config.cmake",
                         "lib/cmake/vemox_convert/vemox_convert-config-version.cmake",
                         "lib/pkgconfig/vemox-convert.pc"]:
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, relative)), relative)
        # Only the public headers: no internal folder of the build reaches the prefix.
        self.assertEqual(os.listdir(os.path.join(self.prefix, "include")), ["vemox"])

    def test_find_package(self):
        build = os.path.join(self.work, "find-package")
        run(["cmake", "-S", os.path.join(os.path.dirname(__file__), "consumer"), "-B", build, "-G", ARGS.generator,
             f"-DCMAKE_CXX_COMPILER={ARGS.cxx}", f"-DCMAKE_PREFIX_PATH={self.prefix}", "-DCMAKE_BUILD_TYPE=Release"])
        run(["cmake", "--build", build])
        self.convert_with(os.path.join(build, "engine_consumer"), "find-package-out")

    def test_pkg_config(self):
        environment = dict(os.environ, PKG_CONFIG_PATH=os.path.join(self.prefix, "lib", "pkgconfig"))
        flags = run(["pkg-config", "--cflags", "--libs", "vemox-convert"], env=environment).stdout.split()
        program = os.path.join(self.work, "pkg-config-consumer")
        run([ARGS.cxx, "-std=c++20", "-O1", os.path.join(os.path.dirname(__file__), "consumer", "main.cpp"),
             "-o", program] + flags)
        self.convert_with(program, "pkg-config-out")

    def test_add_subdirectory_needs_nothing_else(self):
        project = os.path.join(self.work, "subproject")
        os.makedirs(project)
        with open(os.path.join(project, "CMakeLists.txt"), "w", encoding="utf-8") as file:
            file.write("cmake_minimum_required(VERSION 3.25)\nproject(outer LANGUAGES CXX)\n"
                       f"add_subdirectory({ARGS.source} vemox)\n"
                       "add_executable(outer main.cpp)\ntarget_link_libraries(outer PRIVATE vemox::engine)\n")
        shutil.copy(os.path.join(os.path.dirname(__file__), "consumer", "main.cpp"), project)
        build = os.path.join(project, "build")
        # GoogleTest is pointed at nothing: the engine alone must not look for it.
        run(["cmake", "-S", project, "-B", build, "-G", ARGS.generator, f"-DCMAKE_CXX_COMPILER={ARGS.cxx}",
             "-DVEMOX_GOOGLETEST_SOURCE=/nonexistent"])
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as file:
            cache = file.read()
        for foreign in ["INSTALL_GTEST", "BUILD_GMOCK", "gtest_force_shared_crt"]:
            self.assertNotIn(foreign + ":", cache)
        self.assertFalse(os.path.exists(os.path.join(build, "vemox", "header-only-deps")))
        targets = run(["cmake", "--build", build, "--target", "help"]).stdout
        self.assertIn("vemox_engine", targets)
        self.assertNotIn("vemox-convert", targets)
        self.assertNotIn("gtest", targets)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ["--build", "--source", "--cli", "--cxx", "--generator"]:
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
