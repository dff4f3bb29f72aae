#!/usr/bin/env bash
# The Debian package, built with cpack from the install rules:
#   package_test.sh BUILD_DIR install [with-view|without-view]
#       installs it into a scratch root with dpkg -x and runs the installed
#       programs on the installed sample board; the links of its documents
#       resolve and its schedule examples run /usr/bin/bulletix (the path
#       unit among them)
#       with the bash completions of its programs and no Homepage: field; its
#       programs hardened as BULLETIX_TEST_HARDENING says (full, no-fortify or
#       none, as cmake/hardening.cmake built them; by hand, full), exporting
#       no symbol, and with the system's shared libstdc++ (a static one when
#       BULLETIX_TEST_STATIC_RUNTIME is ON, as BULLETIX_STATIC_RUNTIME built them)
#   package_test.sh BUILD_DIR lintian [with-view|without-view]
#       lintian reports no error on it, nor (in a hardened build) any tag of a
#       program built without the hardening flags
# bulletix-view is only in a package built where libpng and zlib were found.
# Either way the package's architecture is the one its programs are built for
# (a cross build's, arm64, as much as a native one's; lintian's check of it
# too). A cross build's programs run in the emulator BULLETIX_TEST_EMULATOR
# names (empty: they run by themselves).
# Exit status 77 (a skip) says which tool is missing.
set -euo pipefail
build="$(cd "$1" && pwd)"
what="$2"
programs=(bulletix xebcfg bulletix-lint bulletix-news)
pages=(man1/bulletix.1 man5/bulletix.ctl.5 man1/xebcfg.1 man1/bulletix-lint.1 man1/bulletix-news.1)
if [ "${3:-with-view}" = with-view ]; then
  programs+=(bulletix-view)
  pages+=(man1/bulletix-view.1)
fi
need() {
  command -v "$1" >/dev/null || { echo "SKIPPED: $1 is not installed (${2:-.ci/run installs it})"; exit 77; }
}
need cpack "it comes with CMake"
need dpkg-deb "it comes with dpkg"
need readelf "Debian: binutils, which g++ brings"
[ "$what" != lintian ] || need lintian

work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/package/*.deb)"
read -r -a emulator <<<"${BULLETIX_TEST_EMULATOR:-}"

hardening="${BULLETIX_TEST_HARDENING:-full}"

if [ "$what" = lintian ]; then
  # Errors fail; warnings and information are shown. A hardened build's
  # package has none of the tags of a program built without the flags
  # (hardening-no-bindnow and hardening-no-fortify-functions are information,
  # the other two warnings).
  status=0
  lintian --fail-on error --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  cat "$work/lintian.txt"
  [ "$status" -eq 0 ] || exit 1
  case "$hardening" in
    full) unwanted='hardening-no-(bindnow|relro|pie|fortify-functions)' ;;
    no-fortify) unwanted='hardening-no-(bindnow|relro|pie)' ;;
    *) unwanted='' ;;
  esac
  if [ -n "$unwanted" ] && grep -qE ": $unwanted( |\$)" "$work/lintian.txt"; then
    echo "lintian finds programs of this $hardening-hardened build without hardening:"
    grep -E ": $unwanted( |\$)" "$work/lintian.txt"
    exit 1
  fi
  exit 0
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || { echo "the package has no /usr/bin/$program"; exit 1; }
done
machine="$(LC_ALL=C readelf -h "$root/usr/bin/bulletix" | sed -n 's/^ *Machine: *//p')"
case "$machine" in
  "Advanced Micro Devices X86-64") architecture=amd64 ;;
  AArch64) architecture=arm64 ;;
  *) echo "no Debian architecture is known here for programs built for $machine"; exit 1 ;;
esac
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
  { echo "the package is for $(dpkg-deb -f "$deb" Architecture), its programs for $architecture"; exit 1; }
for page in "${pages[@]}"; do
  [ -f "$root/usr/share/man/$page.gz" ] || { echo "the package has no $page"; exit 1; }
done
"$(dirname "$0")/hardening_check.sh" "$hardening" "${programs[@]/#/$root/usr/bin/}"
# Each program exports nothing of its own (a library's object that it holds
# the copy of, std::nothrow, keeps that library's version: it is not its
# own; a sanitizer's run-time, linked into the program, exports its
# interceptors on purpose; the section symbols some linkers put there are
# local), and loads the system's libstdc++ unless its build
# linked the C++ run-time in (BULLETIX_TEST_STATIC_RUNTIME).
for program in "${programs[@]}"; do
  exported="$(LC_ALL=C readelf --dyn-syms -W "$root/usr/bin/$program" |
    awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 !~ /@/ { print $8 }')"
  if [ -n "$exported" ] && ! grep -qx '__asan_init' <<<"$exported"; then
    echo "$program exports symbols of its own: $exported"
    exit 1
  fi
  needed="$(LC_ALL=C readelf -d -W "$root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  if [ "${BULLETIX_TEST_STATIC_RUNTIME:-OFF}" = ON ]; then
    ! grep -qE '^lib(stdc\+\+|gcc_s)\.so' <<<"$needed" || { echo "$program loads a shared C++ run-time: $needed"; exit 1; }
  else
    grep -qx 'libstdc++.so.6' <<<"$needed" || { echo "$program does not load the system's libstdc++: $needed"; exit 1; }
  fi
done
# bash-completion loads a program's completion from the file of its name.
for program in "${programs[@]}"; do
  completion="$root/usr/share/bash-completion/completions/$program"
  bash --norc --noprofile -c 'source "$1" && complete -p "$2"' completion "$completion" "$program" >/dev/null ||
    { echo "the package has no bash completion for $program"; exit 1; }
done
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || { echo "the package names a Homepage: $(dpkg-deb -f "$deb" Homepage)"; exit 1; }

"$(dirname "$0")/doc_links.sh" "$root/usr/share/doc/bulletix"
schedule="$root/usr/share/doc/bulletix/examples/schedule"
grep -qx "ExecStart=/usr/bin/bulletix" "$schedule/bulletix.service" || { echo "bulletix.service runs no /usr/bin/bulletix"; exit 1; }
grep -q " /usr/bin/bulletix " "$schedule/crontab" || { echo "the crontab runs no /usr/bin/bulletix"; exit 1; }
grep -qx "Unit=bulletix.service" "$schedule/bulletix.path" || { echo "the package has no bulletix.path that starts bulletix.service"; exit 1; }

board="$work/board"
cp -r "$root/usr/share/doc/bulletix/examples/board" "$board"
"${emulator[@]}" "$root/usr/bin/xebcfg" "$board" >/dev/null
status=0
(cd "$board" && XEB="$board" LC_ALL=C "${emulator[@]}" "$root/usr/bin/bulletix" 2>"$work/report.txt") || status=$?
[ "$status" -eq 0 ] || { echo "the installed bulletix ended with $status"; cat "$work/report.txt"; exit 1; }
grep -q "Creating NEWS.ANS DONE!" "$work/report.txt" || { echo "unexpected report:"; cat "$work/report.txt"; exit 1; }
for bulletin in news.ans news.asc news.asl news.avt; do
  [ -s "$board/$bulletin" ] || { echo "the run made no $bulletin"; exit 1; }
done
(cd "$board" && "${emulator[@]}" "$root/usr/bin/bulletix-lint" -q >/dev/null) || { echo "bulletix-lint warned about the sample board"; exit 1; }
# An item posted with the installed bulletix-news is the board's first, and
# bulletix-lint takes the news file as it is then.
(cd "$board" && echo "Posted by the package test." |
  "${emulator[@]}" "$root/usr/bin/bulletix-news" add --expires never "Package test" 2>"$work/news.txt") ||
  { echo "the installed bulletix-news could not add an item: $(cat "$work/news.txt")"; exit 1; }
(cd "$board" && "${emulator[@]}" "$root/usr/bin/bulletix-news" list) | grep -q "^ *1 .*  live  *Package test\$" ||
  { echo "bulletix-news lists no item 1 'Package test'"; exit 1; }
(cd "$board" && "${emulator[@]}" "$root/usr/bin/bulletix-lint" -q >/dev/null) || { echo "bulletix-lint warned about the posted item"; exit 1; }
if [ -x "$root/usr/bin/bulletix-view" ]; then "${emulator[@]}" "$root/usr/bin/bulletix-view" --info "$board/news.ans" >/dev/null; fi
echo "the package installs and runs: $(basename "$deb")"
