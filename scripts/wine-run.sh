#!/bin/sh
# Runs a Windows program under wine, as the emulator of the Windows build
# (CMAKE_CROSSCOMPILING_EMULATOR of cmake/toolchains/mingw-w64-x86_64.cmake):
#
#   scripts/wine-run.sh [--prefix DIR] PROGRAM.exe [ARGUMENT]...
#
# Wine keeps its state in a prefix of its own: DIR (the build's wine-prefix,
# as the toolchain file gives it), else WINEPREFIX when it is set, else
# wine-prefix in the build directory that holds the current one (the one with
# CMakeCache.txt), made quietly on first use. Wine's own messages are off.
set -eu

if [ "${1:-}" = --prefix ]; then
  WINEPREFIX="$2"
  shift 2
fi
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(pwd)
  WINEPREFIX="$dir/wine-prefix"
fi
export WINEPREFIX
export WINEDEBUG=-all
# No window of wine's own (no display here anyway), no dialog asking to
# install Mono or Gecko.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY

if command -v wine64 >/dev/null 2>&1; then
  wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
else
  echo "wine-run.sh: wine64 is not installed (Debian's wine64 package)" >&2
  exit 127
fi

# The first run makes the prefix; two tests started at once make it once.
if [ ! -f "$WINEPREFIX/.bulletix-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.bulletix-ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      wineserver=$(dirname "$(command -v "$wine")")/wineserver
      [ -x "$wineserver" ] || wineserver=wineserver
      "$wineserver" -w 2>/dev/null || true
      touch "$WINEPREFIX/.bulletix-ready"
    fi
  ) 9>"$WINEPREFIX/.lock"
fi

exec "$wine" "$@"
