#!/usr/bin/env bash
# Builds the release of the commit checked out (HEAD) and writes it into dist/:
#
#   vemox-convert-<version>-windows-x64.zip      VemoxConverter.exe, vemox-convert.exe, README, LICENSE, examples/
#   vemox-convert-<version>-linux-x86_64.tar.gz  vemox-convert, its manual page, README, LICENSE
#   vemox-convert_<version>_amd64.deb            /usr/bin/vemox-convert, its manual page and README
#   vemox-convert-dev_<version>_amd64.deb        the engine library: headers, archive, CMake and pkg-config files
#   vemox-convert-<version>.html                 the converter page: one self-contained file for any browser
#   vemox_convert-<version>-cp311-cp311-linux_x86_64.whl   the Python package, for Debian 12's python3
#   SHA256SUMS                                   (cd dist && sha256sum -c SHA256SUMS)
#
# The build starts from an export of the commit in a temporary folder, never from the working tree or
# its build folders, so uncommitted changes are not part of a release. Two runs on the same commit give
# the same bytes: every date is the commit's (SOURCE_DATE_EPOCH) and no build folder reaches a program.
#
#   bash scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repository=$(pwd)

bash scripts/setup.sh

commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "${commit}")
export SOURCE_DATE_EPOCH
# The one place the version is written is project() in CMakeLists.txt.
version=$(git show "${commit}:CMakeLists.txt" | sed -n 's/^project(vemox_convert VERSION \([0-9.]*\).*/\1/p')
if [[ -z ${version} ]]; then
  echo "release: no version in project() of CMakeLists.txt" >&2
  exit 1
fi
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "release: the working tree has uncommitted changes; they are not part of the release" >&2
fi
echo "=== release ${version} of ${commit} (SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH})"

work=$(mktemp -d "${TMPDIR:-/tmp}/vemox-release.XXXXXX")
trap 'rm -rf "${work}"' EXIT
source=${work}/src
mkdir -p "${source}"
git archive --format=tar "${commit}" | tar -x -C "${source}"

build_preset() {
  echo "=== ${1}: configure, build"
  (cd "${source}" && cmake --preset "$1" >"${work}/$1.configure.log") || { cat "${work}/$1.configure.log"; exit 1; }
  (cd "${source}" && cmake --build --preset "$1")
}

build_preset release-linux
DESTDIR=${work}/linux cmake --install "${source}/build/release-linux" >/dev/null
# Symbols and the compilers' notes (.comment) are of no use to the people who run it.
strip --strip-all --remove-section=.comment "${work}/linux/usr/bin/vemox-convert"
build_preset release-windows
cmake --install "${source}/build/release-windows" --prefix "${work}/windows" >/dev/null
build_preset release-python
python_package=${source}/build/release-python/python/vemox_convert

echo "=== web: configure, build the page"
(cd "${source}" && cmake --preset web >"${work}/web.configure.log") || { cat "${work}/web.configure.log"; exit 1; }
(cd "${source}" && cmake --build --preset web --target vemox_web_page)
web_page=${source}/build/web/vemox-convert-${version}.html

linux_program=${work}/linux/usr/bin/vemox-convert
windows_programs=("${work}/windows/bin/vemox-convert.exe" "${work}/windows/bin/VemoxConverter.exe")

echo "=== checks"
# The Linux program is one static PIE file: it runs on any x86-64 Linux from kernel 3.2 on, whatever
# its glibc, and still loads at a random address.
description=$(file -b "${linux_program}")
echo "vemox-convert: ${description}"
if [[ ${description} != *"static-pie linked"* ]]; then
  echo "release: vemox-convert is not linked as static PIE" >&2
  exit 1
fi
needed=$(objdump -p "${linux_program}" | awk '$1 == "NEEDED" { print $2 }' | tr '\n' ' ')
if [[ -n ${needed} ]]; then
  echo "release: vemox-convert needs ${needed}; it should need no shared library" >&2
  exit 1
fi
if objdump -T "${linux_program}" | grep -q -E '^[0-9a-f]{16} '; then
  echo "release: vemox-convert has dynamic symbols; a static program has none" >&2
  exit 1
fi
# The hardening that lintian checks only in dynamically linked programs, checked here for this one:
# a read-only GOT bound at start-up (RELRO, BIND_NOW), position independence, and, in the code of our
# own libraries, the checked calls of _FORTIFY_SOURCE and the stack canary.
headers=$(readelf -lW -dW "${linux_program}")
for wanted in GNU_RELRO 'Flags: NOW PIE'; do
  if ! grep -q -F "${wanted}" <<<"${headers}"; then
    echo "release: vemox-convert lacks ${wanted}" >&2
    exit 1
  fi
done
calls=$(find "${source}/build/release-linux" -name '*.a' -exec nm -u {} + | awk '{ print $2 }')
for wanted in '__[a-z0-9_]*_chk' __stack_chk_fail; do
  if ! grep -q -x "${wanted}" <<<"${calls}"; then
    echo "release: no call of ${wanted} in the code: built without the hardening flags?" >&2
    exit 1
  fi
done
# No folder of this build in any program (it would differ from run to run).
for program in "${linux_program}" "${windows_programs[@]}" "${python_package}"/_core.*.so "${web_page}"; do
  if grep -a -q -F "${work}" "${program}"; then
    echo "release: ${program##*/} holds the build folder ${work}" >&2
    exit 1
  fi
done
# The Python module needs no library but the C and C++ runtimes that every Debian 12 has; never
# libpython, which the interpreter that imports it provides.
for library in $(objdump -p "${python_package}"/_core.*.so | awk '$1 == "NEEDED" { print $2 }'); do
  case ${library} in
    libstdc++.so.6 | libm.so.6 | libgcc_s.so.1 | libc.so.6 | ld-linux-x86-64.so.2) ;;
    *)
      echo "release: the Python module needs ${library}" >&2
      exit 1
      ;;
  esac
done
for program in "${windows_programs[@]}"; do
  # TimeDateStamp of the PE file header: 8 bytes past the offset that 0x3C holds.
  stamp=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8)[0])' "${program}")
  if [[ ${stamp} != 0 ]]; then
    echo "release: ${program##*/} carries the link time ${stamp}" >&2
    exit 1
  fi
done
reported=$("${linux_program}" --version)
if [[ ${reported} != "${version}" ]]; then
  echo "release: vemox-convert --version prints ${reported}, not ${version}" >&2
  exit 1
fi

echo "=== packages"
rm -rf "${repository}/dist"
python3 "${source}/scripts/package_release.py" --version "${version}" --epoch "${SOURCE_DATE_EPOCH}" \
  --commit "${commit}" --source "${source}" --linux-root "${work}/linux" --windows-bin "${work}/windows/bin" \
  --web-page "${web_page}" --out "${repository}/dist"
# The wheel (python/make_wheel.py, run by the interpreter that the module was built for), dated at the commit.
cmake --build "${source}/build/release-python" --target python_wheel >/dev/null
cp "${source}"/build/release-python/python/dist/*.whl "${repository}/dist/"
# The released page, opened from disk in headless Chromium, converts the examples into exactly
# examples/expected/ through its zip, with no request (the page tests' first case, on this file).
ln -s "${repository}/web/node_modules" "${source}/web/node_modules"
VX_PAGE="${repository}/dist/vemox-convert-${version}.html" node --test \
  --test-name-pattern='the examples convert into the expected files, through the zip' "${source}/web/tests/page.test.mjs"
cd "${repository}/dist"
sha256sum -- *.zip *.tar.gz *.deb *.whl *.html >SHA256SUMS
sha256sum -c --quiet SHA256SUMS

echo "=== lintian"
# Every tag is shown; a hardening tag fails the release.
for deb in *.deb; do
  echo "--- ${deb}"
  tags=$(lintian --fail-on none --display-level '>=pedantic' --tag-display-limit 0 "${deb}" 2>/dev/null)
  echo "${tags:-no tags}"
  if grep -q -E '^[EWIPX]: [^ ]+: hardening-' <<<"${tags}"; then
    echo "release: lintian finds ${deb} not hardened" >&2
    exit 1
  fi
done

echo "=== dist"
ls -l
cat SHA256SUMS
