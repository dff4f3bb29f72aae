#!/usr/bin/env bash
# examples/try-board.sh, the README's first command after the build: it runs
# bulletix on a scratch copy of the sample board, shows what it made, and
# leaves nothing behind in TMPDIR.
#   try_board_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-try.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
status=0
TMPDIR="$tmp" "$source_dir/examples/try-board.sh" "$build" >"$tmp.out" 2>&1 || status=$?
output="$(cat "$tmp.out")"
rm -f "$tmp.out"
[ "$status" -eq 0 ] || { echo "$output"; echo "try-board.sh ended with $status"; exit 1; }
grep -q "Creating NEWS.ANS DONE!" <<<"$output" || { echo "$output"; echo "no bulletin was made"; exit 1; }
left="$(ls -A "$tmp")"
[ -z "$left" ] || { echo "try-board.sh left in TMPDIR: $left"; exit 1; }
echo "try-board.sh ran the sample board and removed its scratch copy"
