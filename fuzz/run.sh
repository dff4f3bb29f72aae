#!/usr/bin/env bash
# Runs a fuzz target (or all of them, one after another) for the given number
# of seconds on its corpus, building the fuzz build first if needed:
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#   fuzz/run.sh all SECONDS
#   fuzz/run.sh regress [TARGET]     replays the corpus and the regression cases
# Targets: control_file bulletins dos_path maintenance maintenance_faults news_writer, and
# bulletix-view's view_ansi view_avatar view_text view_psf.
# New inputs go to fuzz/work/<target>/corpus (kept out of git), findings to
# fuzz/work/<target>/ as crash-*, leak-*, timeout-*; copy each one, once
# fixed, into fuzz/regressions/<target>/. FUZZ_BUILD names the build directory
# (build-fuzz), FUZZ_JOBS the number of processes per target (1; more runs libFuzzer's fork mode).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build="${FUZZ_BUILD:-$source_dir/build-fuzz}"
targets=(control_file bulletins dos_path maintenance maintenance_faults news_writer view_ansi view_avatar view_text view_psf)

usage() {
  echo "usage: $0 {TARGET|all} SECONDS [libFuzzer options] | $0 regress [TARGET]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}

build_targets() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBULLETIX_FUZZ=ON -DBULLETIX_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target "${targets[@]/#/fuzz_}" >/dev/null
}

known_target() {
  local t
  for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

# The scratch boards live in memory where there is a tmpfs: the runs sync
# their files to the disk, which costs nothing there.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
  local target="$1" seconds="$2"
  shift 2
  local work="$here/work/$target"
  local parallel=()
  if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then parallel=(-fork="$FUZZ_JOBS"); fi
  mkdir -p "$work/corpus"
  echo "== fuzzing $target for ${seconds}s"
  (cd "$work" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -dict="$here/bulletix.dict" -print_final_stats=1 -artifact_prefix="$work/" \
    "${parallel[@]}" "$@" "$work/corpus" "$here/corpus/$target" "$here/regressions/$target")
}

regress_target() {
  local target="$1"
  echo "== replaying $target"
  local inputs=()
  local file
  for file in "$here/corpus/$target"/* "$here/regressions/$target"/*; do
    [ -f "$file" ] && inputs+=("$file")
  done
  # Without a file libFuzzer would start fuzzing instead.
  if [ ${#inputs[@]} -eq 0 ]; then echo "   no inputs"; return 0; fi
  "$build/fuzz/fuzz_$target" -timeout=10 "${inputs[@]}" >/dev/null 2>"$here/work/$target.replay.log" || {
    cat "$here/work/$target.replay.log" >&2
    return 1
  }
  echo "   ${#inputs[@]} inputs, no finding"
}

[ $# -ge 1 ] || usage
case "$1" in
  regress)
    build_targets
    mkdir -p "$here/work"
    if [ $# -ge 2 ]; then known_target "$2" || usage; regress_target "$2"; exit; fi
    for t in "${targets[@]}"; do regress_target "$t"; done
    ;;
  all)
    [ $# -ge 2 ] || usage
    build_targets
    for t in "${targets[@]}"; do run_target "$t" "$2" "${@:3}"; done
    ;;
  *)
    [ $# -ge 2 ] || usage
    known_target "$1" || usage
    build_targets
    run_target "$1" "$2" "${@:3}"
    ;;
esac
