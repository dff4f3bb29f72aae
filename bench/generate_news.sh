#!/usr/bin/env bash
# Writes a news file of about SIZE bytes of realistic items to FILE:
#   bench/generate_news.sh SIZE FILE [SEED]
# Items have a shown date, an expiry date (a third already expired, so that
# maintenance has work to do), a heading and 4 to 20 body lines, and end with
# a "*****" separator line; every line ends with CR LF. Half the body lines are
# wrapped at 55 to 79 characters as a sysop types them, half are long pasted
# paragraphs of 100 to 260 characters, which the bulletins cut at 80: a line
# is about 100 bytes on average. The same SEED gives the same file.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SIZE FILE [SEED]" >&2
  exit 2
fi
size=$1
file=$2
seed=${3:-1996}
awk -v size="$size" -v seed="$seed" '
BEGIN {
  srand(seed)
  n = split("the board new file area door game callers node modem sysop message base " \
            "upload download contest weekend validated members access time ratio network " \
            "echo mail points welcome thanks please remember offline online update software " \
            "archive library upgraded tonight tomorrow hours minutes daily weekly drive backup " \
            "conference chat request files wait until back again soon with from for and all " \
            "your our this that is are will be has have now open closed free", word, " ")
  total = 0
  items = 0
  while (total < size) {
    day = 1 + int(rand() * 28); month = 1 + int(rand() * 12)
    shown = sprintf("%02d-%02d-%04d", day, month, 2020 + int(rand() * 6))
    # A third of the items expired long ago, the rest expire far ahead.
    year = rand() < 1 / 3 ? 2001 : 2099
    expiry = sprintf("%02d-%02d-%04d", 1 + int(rand() * 28), 1 + int(rand() * 12), year)
    out = shown "\r\n" expiry "\r\n" text(20 + int(rand() * 50)) "\r\n"
    lines = 4 + int(rand() * 17)
    for (i = 0; i < lines; i++)
      out = out text(rand() < 0.5 ? 55 + int(rand() * 25) : 100 + int(rand() * 161)) "\r\n"
    out = out "*****\r\n"
    printf "%s", out
    total += length(out)
    items++
  }
}
# Words from the list up to `want` characters, the first one capitalised.
function text(want,    s, w) {
  s = ""
  while (length(s) < want) {
    w = word[1 + int(rand() * n)]
    s = s == "" ? toupper(substr(w, 1, 1)) substr(w, 2) : s " " w
  }
  return substr(s, 1, want)
}' > "$file"
