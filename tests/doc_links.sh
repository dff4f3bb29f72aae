#!/usr/bin/env bash
# Every relative link of every Markdown file under DIR leads somewhere: the
# file or directory it names exists, and an anchor (#scheduling) is a heading
# of the file it points into. Links in code blocks and links to web pages are
# left alone.
#   doc_links.sh DIR
# Lists each dead link as FILE: TARGET and exits 1 when there is one.
set -euo pipefail
dir="$1"

# The anchors of a Markdown file, one a line, as the usual renderers make
# them: the heading in lower case, without its punctuation, blanks as "-".
anchors() {
  awk '/^```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -e 's/[^[:alnum:] _-]//g' -e 's/ /-/g'
}

# The link targets of a Markdown file, code blocks and inline code left out.
targets() {
  awk '/^```/ { fenced = !fenced; next } !fenced { gsub(/`[^`]*`/, ""); print }' "$1" |
    grep -oE '\]\([^)]+\)' | sed -e 's/^](//' -e 's/)$//' -e 's/ .*//' || true
}

dead=0
checked=0
while IFS= read -r -d '' file; do
  while IFS= read -r target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    checked=$((checked + 1))
    path="${target%%#*}"
    anchor=""
    [ "$path" = "$target" ] || anchor="${target#*#}"
    if [ -z "$path" ]; then
      resolved="$file"
    else
      resolved="$(dirname "$file")/$path"
    fi
    if [ ! -e "$resolved" ]; then
      echo "${file#"$dir"/}: $target (no such file)"
      dead=$((dead + 1))
    elif [ -n "$anchor" ] && ! anchors "$resolved" | grep -qxF -- "$anchor"; then
      echo "${file#"$dir"/}: $target (no such heading)"
      dead=$((dead + 1))
    fi
  done < <(targets "$file")
done < <(find "$dir" -name '*.md' -print0)

if [ "$checked" -eq 0 ]; then
  echo "no relative link found under $dir"
  exit 1
fi
if [ "$dead" -gt 0 ]; then
  echo "$dead of $checked links under $dir lead nowhere"
  exit 1
fi
echo "all $checked relative links under $dir resolve"
