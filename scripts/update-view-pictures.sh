#!/usr/bin/env bash
# Makes bulletix-view's pictures of the sample board's style 2 bulletin anew:
#   tests/golden/style2.png     the PNG the golden-picture test compares with
#   docs/images/style2.png      the same PNG, for the README and the docs
#   docs/images/style2-html.png a headless Chromium screenshot of its HTML page
# Run it after a change to the drawing is meant, and commit the pictures:
#   scripts/update-view-pictures.sh [BUILD_DIR]      (default: build)
# It needs the VGA fonts (Debian's console-setup-linux) and chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
board="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-pictures.XXXXXX")"
trap 'rm -rf "$board"' EXIT

cp "$here"/examples/board/* "$board"/
cd "$board"
# The sample board is in style 2 already; say so, keeping the CR LF line ends.
sed -i 's/^STYLE [0-9]*\r$/STYLE 2\r/' bulletix.ctl
"$build/xebcfg" "$board" >/dev/null
XEB="$board" "$build/bulletix" 2>/dev/null

"$build/bulletix-view" --png style2.png --html style2.html news.ans
mkdir -p "$here/tests/golden" "$here/docs/images"
cp style2.png "$here/tests/golden/style2.png"
cp style2.png "$here/docs/images/style2.png"

size="$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); print("%d,%d" % struct.unpack(">II", d[16:24]))' style2.png)"
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --disable-quic --user-data-dir="$board/profile" \
  --hide-scrollbars --force-device-scale-factor=1 --window-size="$size" \
  --screenshot="$here/docs/images/style2-html.png" "file://$board/style2.html" 2>/dev/null
echo "made tests/golden/style2.png, docs/images/style2.png and docs/images/style2-html.png ($size)"
