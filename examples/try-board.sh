#!/usr/bin/env bash
# Runs bulletix on a scratch copy of the sample board and shows what it made.
#   examples/try-board.sh [BUILD_DIR]
# The programs come from BUILD_DIR, else from the source tree's build/, else
# from the PATH (an installed Bulletix). The scratch copy is made in TMPDIR
# (else /tmp) and removed when the script ends, however it ends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${1:-}" ]; then
  bulletix="$(cd "$1" && pwd)/bulletix"
  xebcfg="$(cd "$1" && pwd)/xebcfg"
elif [ -x "$here/../build/bulletix" ]; then
  bulletix="$here/../build/bulletix"
  xebcfg="$here/../build/xebcfg"
else
  bulletix="$(command -v bulletix)" || { echo "try-board.sh: bulletix is neither built nor installed" >&2; exit 2; }
  xebcfg="$(command -v xebcfg)"
fi
board="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-board.XXXXXX")"
trap 'rm -rf "$board"' EXIT
cp "$here"/board/* "$board"/
cd "$board"
# Bulletix runs only beside the host BBS package's records; a board without
# the host package makes them with xebcfg.
"$xebcfg" "$board" >/dev/null

echo "== bulletix, run in a scratch copy of the sample board: $board (removed at the end)"
status=0
"$bulletix" || status=$?
echo "== exit status $status; the board now holds:"
ls -l
echo "== news.old, the archive of expired items:"
iconv -f CP437 -t UTF-8 news.old
echo "== news.ans, the ANSI bulletin, as a caller's terminal shows it:"
iconv -f CP437 -t UTF-8 news.ans
printf '\033[0m'
echo "== news.asc, the plain CP437 bulletin, starts:"
iconv -f CP437 -t UTF-8 news.asc | sed -n 1,8p  # sed reads it all: head could end iconv with SIGPIPE
