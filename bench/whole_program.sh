#!/usr/bin/env bash
# The whole-program benchmark. First the typical run: the bundled sample
# board (four bulletins, maintenance on) run again and again, against a C++
# hello-world (bench/hello_world, built with the micro-benchmarks, compiled
# and linked as bulletix is) and /bin/true started the same way, so that the
# figure says how much more than starting a C++ program a nightly run costs.
# Then bulletix over generated news
# files of 1, 20 and 200 MB, all four bulletins enabled, once without and once
# with maintenance, against the I/O floor of the same run measured by
# bench/io_floor (built with the micro-benchmarks).
#
#   bench/whole_program.sh [BUILD_DIR]        (default: build)
#
# BUILD_DIR holds bulletix and xebcfg. Environment: SIZES (MB, default
# "1 20 200"; empty for the typical run alone), RUNS (best of, default 5),
# TYPICAL_RUNS (runs of each command in the typical run, default 200), STYLE
# (layout style, default 2), IO_FLOOR (the floor program, default
# BUILD_DIR/bench/io_floor; needed only with SIZES), HELLO_WORLD (the
# hello-world, default BUILD_DIR/bench/hello_world), TMPDIR (where the scratch
# board goes).
#
# The typical run's target: a median wall time at most 1.3 times the
# hello-world's (the median of the ratios of the runs side by side).
#
# For every size and mode it prints the best wall time of bulletix and of the
# floor, the news-file read throughput (passes x size / bulletix's wall time),
# their ratio, and the peak resident memory of bulletix (the largest of all the
# runs). The floor is what the run's file traffic costs by itself, in one
# process started as bulletix is: reading the news file once per pass and
# writing the same number of bytes bulletix wrote into each bulletin, under a
# temporary name renamed into place as bulletix does; with maintenance also
# the extra read, the archive (flushed to the disk) and the copy, which at the
# end is flushed, renamed over the news file, and the directory flushed. The
# targets: at most 1.3x the floor at 20 MB and above, and at most 4 MiB of
# memory at every size. The exit status is 1 when a target is missed.
set -euo pipefail
export LC_ALL=C

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
sizes=${SIZES-"1 20 200"}
runs=${RUNS:-5}
typical_runs=${TYPICAL_RUNS:-200}
style=${STYLE:-2}
io_floor=${IO_FLOOR:-$build/bench/io_floor}
hello_world=${HELLO_WORLD:-$build/bench/hello_world}

for tool in "$build/bulletix" "$build/xebcfg"; do
  if [ ! -x "$tool" ]; then
    echo "whole_program: $tool is missing; build first (cmake --build $build)" >&2
    exit 2
  fi
done
if [ -n "$sizes" ] && [ ! -x "$io_floor" ]; then
  echo "whole_program: $io_floor is missing; build the benchmarks (-DBULLETIX_BENCH=ON) or set IO_FLOOR" >&2
  exit 2
fi
if [ ! -x "$hello_world" ]; then
  echo "whole_program: $hello_world is missing; build the benchmarks (-DBULLETIX_BENCH=ON) or set HELLO_WORLD" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "whole_program: /usr/bin/time is not installed; it measures the peak memory." >&2
  echo "  Install it with: apt-get install -y time" >&2
  exit 2
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-bench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
board="$scratch/board"
mkdir "$board"
"$build/xebcfg" "$board" >/dev/null

# The control file of a board that makes all four bulletins (CR LF lines).
write_control() {
  local maintenance=$1
  printf '%s\r\n' \
    "NEWSPATH NEWS.TXT" "ANSPATH NEWS" "ASCPATH NEWS" "ASLPATH NEWS" "AVTPATH NEWS" \
    "ANSEXT" "ASCEXT" "ASLEXT" "AVTEXT" "STYLE $style" "TITLESTR Night Owl News" \
    "PAUSESTR Press [ENTER] to continue" "PAUSECODE @PAUSE@" "SEPARATOR *****" \
    "USECLEAR NO" "USEUSDATE NO" "RUNMAINT $maintenance" "BOXCOLOUR 9" "HEADERCOLOUR 15" \
    "TITLECOLOUR 14" "MAINTEXTCOLOUR 7" "PAUSEFGCOLOUR 12" "LINE1BGCOLOUR 1" "LINE2BGCOLOUR 0" \
    >"$board/bulletix.ctl"
}

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
size_of() { stat -c %s "$1"; }

# Puts the board back as it was before a run: the pristine news file, no
# archive or copy, and everything on the disk, so that no run pays for the
# write-back of another.
restore_board() {
  local maintenance=$1
  if [ "$maintenance" = YES ]; then
    cp "$scratch/news.src" "$board/NEWS.TXT"
    rm -f "$board/news.old" "$board/news.tmp"
  fi
  sync
}

run_bulletix() {
  (cd "$board" && XEB="$board" /usr/bin/time -f %M -o "$scratch/rss" "$build/bulletix" >"$scratch/report" 2>/dev/null) ||
    { echo "whole_program: bulletix failed:" >&2; cat "$scratch/report" >&2; exit 1; }
}

# The same file traffic as one bulletix run, with nothing else: bench/io_floor,
# started and timed as bulletix is.
run_floor() {
  local maintenance=$1
  local outputs=()
  for ext in ans asc asl avt; do outputs+=("news.$ext=${bulletin_bytes[$ext]}"); done
  if [ "$maintenance" = YES ]; then outputs+=(--maintain "news.old=$old_bytes" "news.tmp=$tmp_bytes"); fi
  (cd "$board" && /usr/bin/time -f %M -o "$scratch/rss.floor" "$io_floor" NEWS.TXT "${outputs[@]}") ||
    { echo "whole_program: $io_floor failed" >&2; exit 1; }
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The typical run: the sample board after its first run (which archives its
# expired items), so every run is the nightly one on unchanged news. Each
# command is started from a subshell with exec, in turn, and timed whole.
typical="$scratch/typical"
mkdir "$typical"
cp "$here/../examples/board/"* "$typical/"
"$build/xebcfg" "$typical" >/dev/null
(cd "$typical" && XEB="$typical" "$build/bulletix" >/dev/null 2>&1) ||
  { echo "whole_program: bulletix failed on the sample board" >&2; exit 1; }
: >"$scratch/typical.bulletix"
: >"$scratch/typical.hello"
: >"$scratch/typical.true"
: >"$scratch/typical.ratio"
for ((i = 0; i < typical_runs; i++)); do
  start=$(now)
  (cd "$typical" && XEB="$typical" exec "$build/bulletix" >/dev/null 2>&1)
  run_time=$(elapsed "$start" "$(now)")
  start=$(now)
  (cd "$typical" && exec "$hello_world" >/dev/null 2>&1)
  hello_time=$(elapsed "$start" "$(now)")
  start=$(now)
  (cd "$typical" && exec /bin/true >/dev/null 2>&1)
  echo "$(elapsed "$start" "$(now)")" >>"$scratch/typical.true"
  echo "$run_time" >>"$scratch/typical.bulletix"
  echo "$hello_time" >>"$scratch/typical.hello"
  awk -v a="$run_time" -v b="$hello_time" 'BEGIN { print a / b }' >>"$scratch/typical.ratio"
done
typical_bulletix=$(median <"$scratch/typical.bulletix")
typical_hello=$(median <"$scratch/typical.hello")
typical_true=$(median <"$scratch/typical.true")
typical_ratio=$(median <"$scratch/typical.ratio" | awk '{ printf "%.2f", $1 }')
true_ratio=$(awk -v a="$typical_bulletix" -v b="$typical_true" 'BEGIN { printf "%.2f", a / b }')
printf 'typical run (sample board, 4 bulletins, maintenance on): median %.4f s, hello-world %.4f s, ratio %s;' \
  "$typical_bulletix" "$typical_hello" "$typical_ratio"
printf ' /bin/true %.4f s, ratio %s (%d runs each)\n' "$typical_true" "$true_ratio" "$typical_runs"
missed=0
if awk -v r="$typical_ratio" 'BEGIN { exit !(r > 1.3) }'; then
  echo "  missed: the typical run takes ${typical_ratio}x the C++ hello-world (target 1.3x)" >&2
  missed=1
fi
[ -n "$sizes" ] || exit "$missed"
echo

declare -A bulletin_bytes
printf '%-7s %-5s %5s %10s %10s %8s %11s %9s\n' "size" "maint" "reads" "bulletix s" "floor s" "ratio" "read MB/s" "peak KiB"
for size_mb in $sizes; do
  "$here/generate_news.sh" $((size_mb * 1000000)) "$scratch/news.src"
  news_bytes=$(size_of "$scratch/news.src")
  cp "$scratch/news.src" "$board/NEWS.TXT"
  for maintenance in NO YES; do
    write_control "$maintenance"
    # One run to learn what bulletix writes, which the floor then writes too.
    restore_board "$maintenance"
    run_bulletix
    for ext in ans asc asl avt; do bulletin_bytes[$ext]=$(size_of "$board/news.$ext"); done
    reads=4
    if [ "$maintenance" = YES ]; then
      reads=5
      old_bytes=$(size_of "$board/news.old")
      tmp_bytes=$(size_of "$board/NEWS.TXT")  # the copy has replaced the news file
    fi

    best_run="" best_floor="" peak=0
    for ((i = 0; i < runs; i++)); do
      restore_board "$maintenance"
      start=$(now)
      run_bulletix
      best_run=$(smaller "$best_run" "$(elapsed "$start" "$(now)")")
      rss=$(<"$scratch/rss")
      ((rss > peak)) && peak=$rss

      restore_board "$maintenance"
      start=$(now)
      run_floor "$maintenance"
      best_floor=$(smaller "$best_floor" "$(elapsed "$start" "$(now)")")
    done

    read -r ratio throughput < <(awk -v r="$best_run" -v f="$best_floor" -v n="$news_bytes" -v p="$reads" \
      'BEGIN { printf "%.2f %.0f\n", r / f, p * n / 1e6 / r }')
    printf '%-7s %-5s %5s %10.4f %10.4f %8s %11s %9s\n' "${size_mb}MB" "$maintenance" "$reads" "$best_run" \
      "$best_floor" "$ratio" "$throughput" "$peak"
    if ((peak > 4096)); then
      echo "  missed: peak memory ${peak} KiB is over 4 MiB" >&2
      missed=1
    fi
    if ((size_mb >= 20)) && awk -v r="$ratio" 'BEGIN { exit !(r > 1.3) }'; then
      echo "  missed: bulletix takes ${ratio}x the I/O floor (target 1.3x)" >&2
      missed=1
    fi
  done
  rm -f "$board"/NEWS.TXT "$board"/news.* "$scratch/news.src"
done
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(df -T "$scratch" | awk 'NR == 2 { print $2 }') file system under $scratch"
exit "$missed"
