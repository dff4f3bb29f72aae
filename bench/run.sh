#!/usr/bin/env bash
# Builds bulletix and its micro-benchmarks in their own build tree and runs
# the micro-benchmarks, then the whole-program benchmark.
#
#   bench/run.sh [BUILD_DIR]                  (default: build-bench)
#
# BENCH_FILTER (a regular expression) picks micro-benchmarks by name; SIZES and
# RUNS go to bench/whole_program.sh. The exit status is that of the
# whole-program benchmark: 1 when a target is missed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DBULLETIX_BENCH=ON -DBULLETIX_TESTS=OFF >/dev/null
cmake --build "$build"
"$build/bench/bulletix_bench" ${BENCH_FILTER:+"--benchmark_filter=$BENCH_FILTER"}
echo
"$root/bench/whole_program.sh" "$build"
