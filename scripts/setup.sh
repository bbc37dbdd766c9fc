#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking, releasing and the style check
# need, and the npm packages of the page's tests. Safe to run again: when everything is present it only
# checks and returns within a second.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  g++-mingw-w64-x86-64 wine wine64
  xvfb xdotool x11-utils x11-apps imagemagick
  groff-base clang-format clang-tidy git
  file lintian pkgconf
  emscripten node-acorn chromium firefox-esr
  pybind11-dev python3-dev python3-venv python3-pytest python3-numpy python3-pandas python3-mypy
)
# Node runs the page's build and tests; Debian's nodejs brings npm in a package of its own, other builds
# of nodejs carry it.
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The page's tests drive Chromium with puppeteer-core, from web/package-lock.json into web/node_modules
# (nothing downloads a browser). Installed again only when the lock file changed.
web=$(cd "$(dirname "$0")/../web" && pwd)
if ! (cd "${web}" && sha256sum --status -c node_modules/.vemox-lock.sha256 2>/dev/null); then
  echo "setup: npm ci in web/"
  (cd "${web}" && npm ci --prefer-offline --no-audit --no-fund >/dev/null && sha256sum package-lock.json >node_modules/.vemox-lock.sha256)
fi
