#!/usr/bin/env bash
# Cross-builds Bulletix for 64-bit Windows with mingw-w64 and runs the whole
# test suite under wine (ctest starts every test program through
# scripts/wine-run.sh), then checks that no test skipped:
#
#   scripts/windows-tests.sh [BUILD_DIR]    (default: build-windows)
#
# The suite's last test builds the ZIP for Windows sysops (cpack) and runs the
# programs unpacked from it; the ZIP is left in BUILD_DIR.
#
# What it needs (Debian packages; .ci/run installs them):
#   g++-mingw-w64-x86-64-posix  the compilers (posix threads: std::thread)
#   binutils-mingw-w64-x86-64   windres, strip, objdump (the ZIP test's DLL check)
#   wine64                      runs the tests
#   googletest                  GoogleTest's sources, compiled for Windows
#   groff-base                  renders the man pages as text for the ZIP
#   unzip                       the ZIP test reads the package
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump groff unzip; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || missing+=(wine64)
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=("GoogleTest's sources")
if ((${#missing[@]})); then
  echo "windows-tests.sh: missing: ${missing[*]}" >&2
  echo "  apt-get install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest groff-base unzip" >&2
  exit 2
fi

# The windows preset, but for BULLETIX_WERROR: warnings are errors where the
# environment says so (.ci/run does).
cmake -S . -B "$build" -G Ninja --toolchain cmake/toolchains/mingw-w64-x86_64.cmake >/dev/null
cmake --build "$build"
# wine itself now and then fails to start a test program under a full load
# (no output at all, in a hundredth of a second): what failed runs once more,
# alone, and is named; a test that fails again fails the suite.
log="$build/Testing/Temporary/LastTest.log"
if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)"; then
  cp "$log" "$log.first"
  failed="$(sed 's/^[0-9]*:/  /' "$build/Testing/Temporary/LastTestsFailed.log")"
  ctest --test-dir "$build" --output-on-failure --rerun-failed
  echo "these tests failed under wine and passed when run again:"
  echo "$failed"
  cat "$log.first" >>"$log"
fi

skipped="$(grep -E '^\[  SKIPPED \] [A-Za-z]|^SKIPPED:' "$log" | sort -u || true)"
if [ -n "$skipped" ]; then
  echo "$skipped"
  echo "these tests skipped in $build"
  exit 1
fi
