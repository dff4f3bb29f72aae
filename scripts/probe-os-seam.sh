#!/usr/bin/env bash
# Shows that scripts/check-os-seam.sh refuses a system call made outside the
# OS backends: for each call of the list below it compiles a probe source that
# makes it, with the build's own compiler and flags (those of a source of the
# core library, from the build's compile_commands.json or its Ninja file),
# places the object where that source's object lies, in a scratch copy of the
# build's objects, and runs the check there. The check must pass on the copy
# without a probe, and refuse each probe, naming its object and the call.
#
#   scripts/probe-os-seam.sh [BUILD_DIR]    (default: build)
#
# NM as for check-os-seam.sh (default: the build's own). The build tree is
# only read. The probes' sources are not under src/: they reach the check
# through OS_SEAM_EXTRA_OBJECTS, which adds objects to the build's own.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "probe-os-seam: no configured build tree at $build" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
command -v python3 >/dev/null || {
  echo "probe-os-seam: python3 is missing (it reads the build's compile command)" >&2
  exit 2
}

# The calls, each a probe: its name, the symbol the check must name (an
# extended regular expression on the refused line), and the code. A probe
# declares the C call itself where the system has no header for it (Windows
# has no statfs): what the check reads is the object's reference, not the link.
probes=(statfs setlocale poll getpwuid sysconf thread random_device)
declare -A refused=(
  [statfs]='(__imp_)?statfs(64)?$' [setlocale]='(__imp_)?setlocale$' [poll]='(__imp_)?poll$'
  [getpwuid]='(__imp_)?getpwuid$' [sysconf]='(__imp_)?sysconf$' [thread]='_Z.*St6thread' [random_device]='_Z.*St13random_device'
)
declare -A code=(
  [statfs]='#if __has_include(<sys/statfs.h>)
#include <sys/statfs.h>
int SeamProbe(const char* path, struct statfs* info) { return statfs(path, info); }
#else
extern "C" int statfs(const char* path, void* info);
int SeamProbe(const char* path, void* info) { return statfs(path, info); }
#endif'
  [setlocale]='#include <clocale>
const char* SeamProbe() { return std::setlocale(LC_ALL, ""); }'
  [poll]='#if __has_include(<poll.h>)
#include <poll.h>
int SeamProbe(pollfd* fds) { return poll(fds, 1, 0); }
#else
extern "C" int poll(void* fds, unsigned long count, int timeout);
int SeamProbe(void* fds) { return poll(fds, 1, 0); }
#endif'
  [getpwuid]='#if __has_include(<pwd.h>)
#include <pwd.h>
const void* SeamProbe(unsigned user) { return getpwuid(user); }
#else
extern "C" void* getpwuid(unsigned user);
const void* SeamProbe(unsigned user) { return getpwuid(user); }
#endif'
  [sysconf]='#if __has_include(<unistd.h>) && !defined(_WIN32)
#include <unistd.h>
#else
extern "C" long sysconf(int name);
#endif
long SeamProbe(int name) { return sysconf(name); }'
  [thread]='#include <thread>
void SeamProbe(void (*work)()) { std::thread(work).join(); }'
  [random_device]='#include <random>
unsigned SeamProbe() {
  std::random_device device;
  return device();
}'
)

# The command that compiles a source of the core library, as this build does.
model="CMakeFiles/bulletix_core.dir/src/settings/text_helpers.cpp"
object_suffix=".o"
[ -f "$build/$model.obj" ] && object_suffix=".obj"
if [ ! -f "$build/$model$object_suffix" ]; then
  echo "probe-os-seam: $build has no $model object (is it built?)" >&2
  exit 2
fi
command_line=""
if [ -f "$build/compile_commands.json" ]; then
  command_line="$(python3 - "$build/compile_commands.json" "$root/src/settings/text_helpers.cpp" "$model" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"] == sys.argv[2] and sys.argv[3] in entry.get("output", entry["command"]):
        print(entry["command"])
        break
PY
)"
fi
if [ -z "$command_line" ] && grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
  command -v ninja >/dev/null || {
    echo "probe-os-seam: ninja is missing (it tells the build's compile command)" >&2
    exit 2
  }
  command_line="$(ninja -C "$build" -t commands "$model$object_suffix" | tail -n 1)"
fi
if [ -z "$command_line" ]; then
  echo "probe-os-seam: cannot tell how $build compiles (no compile_commands.json, no Ninja file)" >&2
  exit 2
fi

compiler="$(python3 -c 'import shlex, sys; print(shlex.split(sys.argv[1])[0])' "$command_line")"
command -v "$compiler" >/dev/null || {
  echo "probe-os-seam: the build's compiler $compiler is missing" >&2
  exit 2
}
nm="${NM:-$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$build/CMakeCache.txt")}"
command -v "${nm:-nm}" >/dev/null || {
  echo "probe-os-seam: ${nm:-nm} (binutils) is missing" >&2
  exit 2
}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/probe-os-seam.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# Compiles SOURCE into OBJECT with the build's command: its own source and
# object swapped for these, its dependency file left out.
compile() {
  python3 - "$command_line" "$1" "$2" <<'PY'
import shlex, subprocess, sys
words = shlex.split(sys.argv[1])
out, skip = [], False
for i, word in enumerate(words):
    if skip:
        skip = False
        continue
    if word in ("-o", "-c", "-MT", "-MF", "-MQ"):
        skip = True
        continue
    if word in ("-MD", "-MMD"):
        continue
    out.append(word)
out += ["-o", sys.argv[3], "-c", sys.argv[2]]
sys.exit(subprocess.call(out))
PY
}

# The scratch copy: every object of the build's src/ (links to them), and the
# cache, where the check finds the build's nm.
(cd "$build" && find CMakeFiles \( -name '*.o' -o -name '*.obj' \) -path '*.dir/src/*') | while IFS= read -r object; do
  mkdir -p "$scratch/copy/$(dirname "$object")"
  ln -s "$build/$object" "$scratch/copy/$object"
done
cp "$build/CMakeCache.txt" "$scratch/copy/"

check() { (cd "$build" && "$root/scripts/check-os-seam.sh" "$scratch/copy") >"$scratch/check.log" 2>&1; }

if ! OS_SEAM_EXTRA_OBJECTS="" check; then
  cat "$scratch/check.log"
  echo "probe-os-seam: the check fails on $build without a probe" >&2
  exit 1
fi

failed=0
for probe in "${probes[@]}"; do
  source="$scratch/seam_probe_$probe.cpp"
  object="CMakeFiles/bulletix_core.dir/src/settings/seam_probe_$probe.cpp$object_suffix"
  printf '%s\n' "${code[$probe]}" >"$source"
  if ! (cd "$build" && compile "$source" "$scratch/copy/$object") >"$scratch/compile.log" 2>&1; then
    cat "$scratch/compile.log"
    echo "probe-os-seam: the probe of $probe does not compile with the build's command" >&2
    exit 2
  fi
  status=0
  OS_SEAM_EXTRA_OBJECTS="$object" check || status=$?
  if ((status == 1)) && grep -Eq "^$object: ${refused[$probe]}" "$scratch/check.log"; then
    echo "refused: $probe ($(grep -E "^$object: " "$scratch/check.log" | sed 's/^[^ ]* //' | head -n 1))"
  else
    cat "$scratch/check.log"
    echo "probe-os-seam: the check let $probe through (status $status)" >&2
    failed=1
  fi
  rm -f "$scratch/copy/$object"
done
((failed == 0)) || exit 1
echo "probe-os-seam: the check refuses each of the ${#probes[@]} probes in $build, and passes without them"
