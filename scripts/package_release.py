#!/usr/bin/env python3
"""Makes the release packages from installed trees, byte for byte the same on every run from the same
commit. Called by scripts/release.sh, which builds and installs first.

    package_release.py --version 4.0.0 --epoch SECONDS --commit HASH --source SRC --linux-root ROOT \
        --windows-bin BIN --web-page PAGE --out DIST

SRC is the exported source tree (README.md, LICENSE, examples/), ROOT the Linux install made with
DESTDIR and the prefix /usr, BIN the folder holding VemoxConverter.exe and vemox-convert.exe, PAGE the
converter page built by the web preset (--web-page), which is released as it is.

The archives are written here rather than by CPack: CPack takes entries in the order the file system
lists them (not sorted) and can neither gzip the manual page nor lay out the Debian package's doc
folder. Every entry here is sorted, owned by 0/0 and dated at the commit (SOURCE_DATE_EPOCH); gzip
streams carry no name or time (as `gzip -n`); dpkg-deb sorts its own entries and dates them at
SOURCE_DATE_EPOCH.
"""
import argparse
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

PACKAGE = "vemox-convert"
DEV_PACKAGE = PACKAGE + "-dev"
MAINTAINER = "The vemox-convert authors <vemox-convert@users.noreply.example.org>"
SUMMARY = "converts eye-tracking exports into observation files"
DESCRIPTION = """\
 vemox-convert converts eye-tracking exports (.tsv tab-separated and .vexo
 sectioned text files) into observation files of timed Start and Stop events
 that behaviour-coding software imports. It reads exports of several GB in one
 pass with little memory, names where and why a file could not be converted,
 and can report each file's outcome as a JSON record for scripts."""
DEV_DESCRIPTION = """\
 The conversion engine of vemox-convert as a C++20 static library: the
 headers (#include <vemox/engine.h>), libvemox_engine.a, a CMake package
 (find_package(vemox_convert) gives vemox::engine) and a pkg-config file
 (vemox-convert)."""

# lintian takes every position-independent program for a shared library, and a shared library that
# names no library it needs (ELF NEEDED) for one linked without -lc. A static-PIE program has glibc
# inside and needs no library by design: the check cannot apply to it.
STATIC_PIE_OVERRIDES = f"""\
# {PACKAGE} is a static-PIE program, not a shared library: it needs no other library by design.
{PACKAGE}: shared-library-lacks-prerequisites [usr/bin/{PACKAGE}]
""".encode()


def gzip_bytes(data):
    """gzip -9n: no file name, no time stamp."""
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as stream:
        stream.write(data)
    return out.getvalue()


def tree_entries(root):
    """(relative path, absolute path) of every folder and file under root, parents before children, sorted."""
    entries = []
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            entries.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    return sorted(entries)


def mode_of(path):
    if os.path.isdir(path):
        return 0o755
    return 0o755 if os.access(path, os.X_OK) else 0o644


def lay_out(files, folder):
    """Copies {relative path: source path or bytes} into folder, with fixed permissions."""
    for relative, source in files.items():
        target = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(source, bytes):
            with open(target, "wb") as f:
                f.write(source)
            os.chmod(target, 0o644)
        elif os.path.isdir(source):
            # Git's files (.gitattributes) are for the repository, not for the people who download.
            shutil.copytree(source, target, ignore=shutil.ignore_patterns(".*"))
        else:
            shutil.copyfile(source, target)
            os.chmod(target, mode_of(source))
    for _, path in tree_entries(folder):
        if os.path.isdir(path):
            os.chmod(path, 0o755)
        elif not os.access(path, os.X_OK):
            os.chmod(path, 0o644)


def write_tar_gz(folder, top, archive, epoch):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for relative, path in [(top, folder)] + [(top + "/" + r, p) for r, p in tree_entries(folder)]:
            info = tar.gettarinfo(path, arcname=relative)
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.mtime = epoch
            info.mode = mode_of(path)
            if info.isreg():
                with open(path, "rb") as f:
                    tar.addfile(info, f)
            else:
                tar.addfile(info)
    with open(archive, "wb") as f:
        f.write(gzip_bytes(raw.getvalue()))


def write_zip(folder, top, archive, epoch):
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(archive, "w") as package:
        for relative, path in [(top, folder)] + [(top + "/" + r, p) for r, p in tree_entries(folder)]:
            directory = os.path.isdir(path)
            info = zipfile.ZipInfo(relative + ("/" if directory else ""), date_time=stamp)
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = ((0o040000 if directory else 0o100000) | mode_of(path)) << 16
            if directory:
                info.external_attr |= 0x10  # the MS-DOS folder bit
                package.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    package.writestr(info, f.read(), compresslevel=9)


def glibc_requirement(binary):
    """The newest glibc symbol version that the program uses: the lowest libc6 it runs with. None for a
    statically linked program, which has glibc inside and depends on no package."""
    symbols = subprocess.run(["objdump", "-T", binary], capture_output=True, text=True, check=True).stdout
    versions = {tuple(int(n) for n in v.split(".")) for v in re.findall(r"GLIBC_(\d+(?:\.\d+)+)", symbols)}
    return ".".join(str(n) for n in max(versions)) if versions else None


def built_using():
    """The Debian source packages whose code a static program carries (glibc, and GCC's libstdc++ and
    libgcc), as the Built-Using field names them: found from the libraries that g++ links."""
    sources = set()
    for library in ("libc.a", "libstdc++.a", "libgcc.a"):
        path = subprocess.run(["g++", "-print-file-name=" + library], capture_output=True, text=True,
                              check=True).stdout.strip()
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], capture_output=True, text=True,
                               check=True).stdout.split(":")[0]
        sources.add(subprocess.run(["dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})", owner],
                                   capture_output=True, text=True, check=True).stdout)
    return ", ".join(sorted(sources))


# Where the repository's README turns from the people who use the converter to developers.
USER_README_END = "<!-- Everything above is for the people who use the converter"
README_IMAGES = ("docs/dialog.png", "docs/page.png")


def user_readme(source):
    """The README that the packages carry: the user sections of the repository's README and its license,
    the screenshot beside it, and no link that leads nowhere in the package (a link to a developer
    section or a file the package lacks keeps only its text)."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    user = text[:text.index(USER_README_END)].rstrip("\n") + "\n"
    user += "\n" + text[text.index("\n## License"):].strip("\n") + "\n"
    # The contents line of the developer sections, to the end of its paragraph.
    user = re.sub(r"\nFor developers:.*?(?=\n\n)", "", user, flags=re.S)
    for image in README_IMAGES:
        user = user.replace("](" + image + ")", "](" + os.path.basename(image) + ")")
    anchors = {re.sub(r"[^a-z0-9 -]", "", line.lstrip("#").strip().lower()).replace(" ", "-")
               for line in user.split("\n") if line.startswith("#")}
    shipped = {os.path.basename(image) for image in README_IMAGES} | {"LICENSE"}

    def keep_or_unlink(match):
        label, target = match.group(1), match.group(2)
        reaches = target[1:] in anchors if target.startswith("#") else target in shipped or "://" in target
        return match.group(0) if reaches else label

    return re.sub(r"(?<!!)\[([^\]]*)\]\(([^)]*)\)", keep_or_unlink, user).encode()


def copyright_file(license_text):
    """The machine-readable copyright format that Debian expects in /usr/share/doc/PACKAGE/copyright."""
    notice = next(line for line in license_text.splitlines() if line.startswith("Copyright"))
    body = license_text.split(notice, 1)[1].strip("\n")
    lines = [" " + line if line else " ." for line in body.splitlines()]
    return ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: vemox-convert\n\n"
            "Files: *\n"
            "Copyright: " + notice[len("Copyright (c) "):] + "\n"
            "License: Expat\n" + "\n".join(lines) + "\n").encode()


def changelog_file(version, commit, epoch, package):
    """The one entry of a package made outside a Debian archive: which commit it was built from, when."""
    date = time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(epoch))
    return gzip_bytes((f"{package} ({version}) unstable; urgency=medium\n\n"
                       f"  * Release {version}, built from commit {commit}.\n\n"
                       f" -- {MAINTAINER}  {date}\n").encode())


def doc_folder(package):
    return "usr/share/doc/" + package + "/"


def build_deb(root, control_fields, archive, epoch):
    """Writes the control and md5sums files for the tree at `root`, then the package."""
    sums = []
    kilobytes = 0
    for relative, path in tree_entries(root):
        if os.path.isdir(path):
            kilobytes += 1
            continue
        kilobytes += (os.path.getsize(path) + 1023) // 1024
        with open(path, "rb") as f:
            sums.append("%s  %s\n" % (hashlib.md5(f.read()).hexdigest(), relative))
    control = control_fields.replace("Installed-Size: ?", f"Installed-Size: {kilobytes}")
    lay_out({"DEBIAN/control": control.encode(), "DEBIAN/md5sums": "".join(sums).encode()}, root)
    for _, path in tree_entries(root) + [("", root)]:
        os.utime(path, (epoch, epoch), follow_symlinks=False)
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, archive], check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))


def write_dev_deb(linux_root, source, version, commit, archive, epoch, work):
    """The engine for programmers: headers, the static library, the CMake package and the pkg-config
    file, as `cmake --install` laid them out under /usr. A package of its own, as Debian keeps
    development files apart: whoever only converts exports needs none of them."""
    root = os.path.join(work, "deb-dev")
    usr = os.path.join(linux_root, "usr")
    files = {}
    for relative, path in tree_entries(usr):
        if os.path.isfile(path) and (relative.startswith("include/vemox/") or
                                     re.match(r"lib/(.*/)?(libvemox_engine\.a|cmake/vemox_convert/|pkgconfig/)",
                                              relative)):
            files["usr/" + relative] = path
    if not any(name.endswith("/engine.h") for name in files) or not any(name.endswith(".a") for name in files):
        raise SystemExit("package_release: the install lacks the engine's headers or library")
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        license_text = f.read()
    files[doc_folder(DEV_PACKAGE) + "copyright"] = copyright_file(license_text)
    files[doc_folder(DEV_PACKAGE) + "changelog.gz"] = changelog_file(version, commit, epoch, DEV_PACKAGE)
    lay_out(files, root)
    build_deb(root, f"Package: {DEV_PACKAGE}\n"
                    f"Source: {PACKAGE}\n"
                    f"Version: {version}\n"
                    f"Architecture: amd64\n"
                    f"Maintainer: {MAINTAINER}\n"
                    f"Installed-Size: ?\n"
                    f"Recommends: g++ (>= 4:12), cmake (>= 3.25), pkgconf\n"
                    f"Section: libdevel\n"
                    f"Priority: optional\n"
                    f"Description: {SUMMARY} (C++ library)\n{DEV_DESCRIPTION}\n", archive, epoch)


def write_deb(linux_root, source, version, commit, archive, epoch, work):
    root = os.path.join(work, "deb")
    program = os.path.join(linux_root, "usr", "bin", PACKAGE)
    with open(os.path.join(linux_root, "usr", "share", "man", "man1", PACKAGE + ".1"), "rb") as f:
        manual = gzip_bytes(f.read())
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        license_text = f.read()
    files = {
        "usr/bin/" + PACKAGE: program,
        "usr/share/man/man1/" + PACKAGE + ".1.gz": manual,
        doc_folder(PACKAGE) + "copyright": copyright_file(license_text),
        doc_folder(PACKAGE) + "changelog.gz": changelog_file(version, commit, epoch, PACKAGE),
        doc_folder(PACKAGE) + "README.md": user_readme(source),
    }
    for image in README_IMAGES:
        files[doc_folder(PACKAGE) + os.path.basename(image)] = os.path.join(source, image)
    glibc = glibc_requirement(program)
    if glibc is None:
        files["usr/share/lintian/overrides/" + PACKAGE] = STATIC_PIE_OVERRIDES
    lay_out(files, root)

    build_deb(root, f"Package: {PACKAGE}\n"
                    f"Version: {version}\n"
                    f"Architecture: amd64\n"
                    f"Maintainer: {MAINTAINER}\n"
                    f"Installed-Size: ?\n"
                    + (f"Depends: libc6 (>= {glibc})\n" if glibc else f"Built-Using: {built_using()}\n") +
                    f"Section: science\n"
                    f"Priority: optional\n"
                    f"Description: {SUMMARY}\n{DESCRIPTION}\n", archive, epoch)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", required=True, type=int)
    parser.add_argument("--commit", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--linux-root", required=True)
    parser.add_argument("--windows-bin", required=True)
    parser.add_argument("--web-page", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.umask(0o022)
    os.makedirs(args.out, exist_ok=True)

    def doc(name):
        return os.path.join(args.source, name)

    readme = user_readme(args.source)
    images = {os.path.basename(image): doc(image) for image in README_IMAGES}
    with tempfile.TemporaryDirectory(prefix="vemox-package-") as work:
        top = f"{PACKAGE}-{args.version}-windows-x64"
        folder = os.path.join(work, top)
        lay_out({"VemoxConverter.exe": os.path.join(args.windows_bin, "VemoxConverter.exe"),
                 PACKAGE + ".exe": os.path.join(args.windows_bin, PACKAGE + ".exe"),
                 "README.md": readme, "LICENSE": doc("LICENSE"), "examples": doc("examples"), **images}, folder)
        write_zip(folder, top, os.path.join(args.out, top + ".zip"), args.epoch)

        top = f"{PACKAGE}-{args.version}-linux-x86_64"
        folder = os.path.join(work, top)
        lay_out({PACKAGE: os.path.join(args.linux_root, "usr", "bin", PACKAGE),
                 PACKAGE + ".1": os.path.join(args.linux_root, "usr", "share", "man", "man1", PACKAGE + ".1"),
                 "README.md": readme, "LICENSE": doc("LICENSE"), **images}, folder)
        write_tar_gz(folder, top, os.path.join(args.out, top + ".tar.gz"), args.epoch)

        write_deb(args.linux_root, args.source, args.version, args.commit,
                  os.path.join(args.out, f"{PACKAGE}_{args.version}_amd64.deb"), args.epoch, work)
        write_dev_deb(args.linux_root, args.source, args.version, args.commit,
                      os.path.join(args.out, f"{DEV_PACKAGE}_{args.version}_amd64.deb"), args.epoch, work)

    # The page is one self-contained file, released as the build made it.
    page = os.path.join(args.out, f"{PACKAGE}-{args.version}.html")
    shutil.copyfile(args.web_page, page)
    os.chmod(page, 0o644)


if __name__ == "__main__":
    sys.exit(main())
