# Sourced by the scripts that run Windows programs: a private Wine prefix, created once, and quiet logs.
export WINEPREFIX="${VEMOX_WINEPREFIX:-${HOME}/.cache/vemox/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers: the programs need neither, and nothing may be downloaded.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ ! -f "${WINEPREFIX}/system.reg" ]]; then
  echo "wine: creating the prefix ${WINEPREFIX} (once)"
  mkdir -p "${WINEPREFIX}"
  DISPLAY= wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
