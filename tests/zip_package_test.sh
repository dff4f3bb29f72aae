#!/usr/bin/env bash
# The Windows ZIP, built with cpack from the install rules of a Windows build:
#   zip_package_test.sh BUILD_DIR SOURCE_DIR
# It holds the five programs (each needing no DLL beyond Windows's own), the
# sample board, the manual as text and the README with CR LF line ends; and
# the programs unpacked from it run the sample board under wine.
# Exit status 77 (a skip) says which tool is missing.
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
need() {
  command -v "$1" >/dev/null || { echo "SKIPPED: $1 is not installed (${2:-.ci/run installs it})"; exit 77; }
}
need cpack "it comes with CMake"
need unzip
need x86_64-w64-mingw32-objdump "binutils-mingw-w64-x86-64"

work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-zip.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
zip="$(ls "$work"/package/*.zip)"
top="$(basename "$zip" .zip)"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

listed="$(unzip -Z1 "$zip")"
for file in bulletix.exe xebcfg.exe bulletix-lint.exe bulletix-news.exe bulletix-view.exe README.txt \
  examples/board/bulletix.ctl examples/board/NEWS.TXT \
  manual/bulletix.1.txt manual/bulletix.ctl.5.txt manual/xebcfg.1.txt manual/bulletix-lint.1.txt \
  manual/bulletix-news.1.txt manual/bulletix-view.1.txt; do
  grep -qx "$top/$file" <<<"$listed" || fail "$top/$file is not in the ZIP"
done

unzip -q "$zip" -d "$work/unpacked"
here="$work/unpacked/$top"
# Notepad's line ends, in the README and the manual.
for text in "$here/README.txt" "$here"/manual/*.txt; do
  [ -s "$text" ] || { fail "$text is empty"; continue; }
  if grep -q $'[^\r]$' "$text" || grep -q '^$' "$text"; then fail "$(basename "$text") has a line without CR LF"; fi
done
grep -q 'schtasks /Create ' "$here/README.txt" || fail "README.txt has no schtasks line"
grep -q 'SYNOPSIS' "$here/manual/bulletix.1.txt" || fail "manual/bulletix.1.txt is not the rendered page"
if grep -q $'\x1b\|\x08' "$here"/manual/*.txt; then fail "the manual holds escape or overstrike codes"; fi
cmp -s "$here/examples/board/NEWS.TXT" "$source/examples/board/NEWS.TXT" || fail "the sample board's NEWS.TXT differs"

# Static programs: Windows's own DLLs only. A hardened build's
# (BULLETIX_TEST_HARDENING: full, no-fortify or none) has libssp linked in:
# its stack canaries (their guard comes from CryptGenRandom, in ADVAPI32.dll)
# and, in full, the checked functions of _FORTIFY_SOURCE; each ends a program
# with its own message.
hardening="${BULLETIX_TEST_HARDENING:-full}"
for program in bulletix xebcfg bulletix-lint bulletix-news bulletix-view; do
  dlls="$(x86_64-w64-mingw32-objdump -p "$here/$program.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ws2_32.dll | ntdll.dll) ;;
      *) fail "$program.exe needs $dll" ;;
    esac
  done
  if [ "$hardening" != none ]; then
    grep -q 'stack smashing detected' "$here/$program.exe" || fail "$program.exe has no stack canaries (libssp)"
  fi
  if [ "$hardening" = full ]; then
    grep -q 'buffer overflow detected' "$here/$program.exe" || fail "$program.exe has no checked functions (libssp)"
  fi
done

# The unpacked programs on the unpacked sample board, as a sysop starts them
# (copied to a short path: the records' path is a DOS text of 79 characters
# at most).
board="$work/board"
cp -r "$here/examples/board" "$board"
wine_run="$source/scripts/wine-run.sh"
export WINEPREFIX="${WINEPREFIX:-$build/wine-prefix}"
(cd "$board" && "$wine_run" "$here/xebcfg.exe" . >"$work/xebcfg.out" 2>&1) || fail "xebcfg.exe: $(cat "$work/xebcfg.out")"
# An item posted with bulletix-news.exe, which the run then shows.
(cd "$board" && echo "Posted from the ZIP's test." |
  "$wine_run" "$here/bulletix-news.exe" add --expires never "Posted on Windows" >"$work/news.out" 2>&1) ||
  fail "bulletix-news.exe add: $(cat "$work/news.out")"
if grep -q $'[^\r]$' "$board/NEWS.TXT"; then fail "bulletix-news.exe left a line of NEWS.TXT without CR LF"; fi
(cd "$board" && "$wine_run" "$here/bulletix.exe" >"$work/run.out" 2>"$work/run.err") || fail "bulletix.exe: $(cat "$work/run.out" "$work/run.err")"
for bulletin in NEWS.ANS NEWS.AVT NEWS.ASC NEWS.ASL; do
  ls "$board" | grep -qix "$bulletin" || fail "the sample board's run made no $bulletin"
done
grep -qa "Posted on Windows" "$board"/[Nn][Ee][Ww][Ss].[Aa][Ss][Cc] || fail "the run's NEWS.ASC does not show the posted item"

[ "$failed" = 0 ] && echo "the ZIP holds what a Windows sysop needs, and its programs run the sample board"
exit "$failed"
