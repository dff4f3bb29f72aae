#!/usr/bin/env bash
# Runs bulletix on a scratch copy of the sample board and shows what it made.
#   examples/try-board.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
board="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-board.XXXXXX")"
cp "$here"/board/* "$board"/
cd "$board"
# Bulletix runs only beside the host BBS package's records; a board without
# the host package makes them with xebcfg.
"$build/xebcfg" "$board" >/dev/null

echo "== bulletix, run in a copy of the sample board: $board"
status=0
"$build/bulletix" || status=$?
echo "== exit status $status; the board now holds:"
ls -l
echo "== news.old, the archive of expired items:"
iconv -f CP437 -t UTF-8 news.old
echo "== news.ans, the ANSI bulletin, as a caller's terminal shows it:"
iconv -f CP437 -t UTF-8 news.ans
printf '\033[0m'
echo "== news.asc, the plain CP437 bulletin, starts:"
iconv -f CP437 -t UTF-8 news.asc | head -8
