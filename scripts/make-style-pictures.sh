#!/usr/bin/env bash
# Draws the sample board's ANSI bulletin in each of the seven styles with
# bulletix-view, as OUT_DIR/style1.png ... style7.png (the guide's pictures):
#   scripts/make-style-pictures.sh BUILD_DIR OUT_DIR
# The build target `style_pictures` runs it into docs/images; a test checks
# that the pictures there are what the programs draw now.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-styles.XXXXXX")"
trap 'rm -rf "$work"' EXIT

for style in 1 2 3 4 5 6 7; do
  board="$work/style$style"
  mkdir "$board"
  cp "$here"/examples/board/* "$board"/
  # The style, keeping the control file's CR LF line ends.
  sed -i "s/^STYLE [0-9]*\r\$/STYLE $style\r/" "$board/bulletix.ctl"
  "$build/xebcfg" "$board" >/dev/null
  (cd "$board" && XEB="$board" "$build/bulletix" 2>/dev/null)
  "$build/bulletix-view" --png "$out/style$style.png" "$board/news.ans"
done
echo "made style1.png ... style7.png in $out"
