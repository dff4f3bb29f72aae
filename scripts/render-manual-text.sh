#!/bin/sh
# Renders a man page as plain text with CR LF line ends, for the Windows ZIP,
# whose sysops read it in Notepad: no overstriking, no escape sequences.
#
#   scripts/render-manual-text.sh PAGE OUT
set -eu
if ! command -v groff >/dev/null 2>&1; then
  echo "render-manual-text.sh: groff is not installed (Debian's groff-base package)" >&2
  exit 2
fi
groff -t -man -Tascii -P-cbou "$1" | sed 's/$/\r/' > "$2.part"
mv "$2.part" "$2"
