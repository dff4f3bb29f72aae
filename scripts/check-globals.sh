#!/usr/bin/env bash
# Checks that the core library of the programs keeps no mutable global but
# the two it is allowed: the process's one record (processState, what a stop
# handler reaches) and the default run an ending outside a run ends through
# (defaultRun), besides the set of stop signals StopSignalSet() makes once.
# A mutable global is a variable in a data or bss section of an object of
# bulletix_core; constant tables (read-only data, and the relocated read-only
# data of ELF) are not. Nor is what the compiler makes for itself: its
# reference to the C++ runtime's personality routine, and the records of the
# globals a sanitizer watches (clang's __unnamed_N).
#
#   scripts/check-globals.sh [BUILD_DIR]    (default: build)
#
# NM names the nm that reads the objects, as for scripts/check-os-seam.sh.
# Prints one line per object and variable it refuses, and fails when there is
# any.
set -euo pipefail

build="${1:-build}"
objects_dir="$build/CMakeFiles/bulletix_core.dir"
if [ ! -d "$objects_dir" ]; then
  echo "check-globals: no core library's objects in $build" >&2
  exit 2
fi
# shellcheck source=scripts/build-nm.sh
source "$(dirname "$0")/build-nm.sh"
build_nm "$build" check-globals

allowed='^(bulletix::processState|bulletix::\(anonymous namespace\)::defaultRun|(guard variable for )?bulletix::StopSignalSet\(\)::stops)$'

# An object whose source is gone (a file since moved or removed, in a build
# tree that is built again and again) is not part of the library any more.
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
while IFS= read -r -d '' object; do
  source="src/${object#*.dir/src/}"
  source="${source%.obj}"
  [ -f "$root/${source%.o}" ] || continue
  refused="$("$nm" -C --format=sysv "$object" | awk -F'|' -v allowed="$allowed" '
    NF >= 7 {
      name = $1; sub(/ +$/, "", name)
      section = $7; gsub(/ /, "", section)
      if (section !~ /^\.(data|bss)/ || section ~ /^\.data\.rel\.ro/) next
      if (name ~ /^\./ || name ~ /^DW\.ref\./ || name ~ /^__unnamed_[0-9]+$/) next
      if (name !~ allowed) print name
    }')"
  if [ -n "$refused" ]; then
    while IFS= read -r name; do echo "${object#"$build"/}: $name"; done <<<"$refused"
    status=1
  fi
done < <(find "$objects_dir" \( -name '*.o' -o -name '*.obj' \) -print0 | sort -z)
exit $status
