#!/usr/bin/env bash
# Builds the release of the commit checked out (HEAD) and writes it into dist/:
#
#   vemox-convert-<version>-windows-x64.zip      VemoxConverter.exe, vemox-convert.exe, README, LICENSE, examples/
#   vemox-convert-<version>-linux-x86_64.tar.gz  vemox-convert, its manual page, README, LICENSE
#   vemox-convert_<version>_amd64.deb            /usr/bin/vemox-convert and its manual page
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
build_preset release-windows
cmake --install "${source}/build/release-windows" --prefix "${work}/windows" >/dev/null

linux_program=${work}/linux/usr/bin/vemox-convert
windows_programs=("${work}/windows/bin/vemox-convert.exe" "${work}/windows/bin/VemoxConverter.exe")

echo "=== checks"
# The Linux program runs on a plain Debian 12: C++ and GCC runtimes are linked in, glibc is all it needs.
needed=$(objdump -p "${linux_program}" | awk '$1 == "NEEDED" { print $2 }' | sort | tr '\n' ' ')
for library in ${needed}; do
  case ${library} in
    libc.so.6 | libm.so.6 | ld-linux-x86-64.so.2) ;;
    *) echo "release: vemox-convert needs ${library}, which a plain Debian lacks" >&2; exit 1 ;;
  esac
done
echo "vemox-convert needs: ${needed}"
# No folder of this build in any program (it would differ from run to run).
for program in "${linux_program}" "${windows_programs[@]}"; do
  if grep -a -q -F "${work}" "${program}"; then
    echo "release: ${program##*/} holds the build folder ${work}" >&2
    exit 1
  fi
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
  --out "${repository}/dist"
cd "${repository}/dist"
sha256sum -- *.zip *.tar.gz *.deb >SHA256SUMS
sha256sum -c --quiet SHA256SUMS
ls -l
cat SHA256SUMS
