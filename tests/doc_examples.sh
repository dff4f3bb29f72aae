#!/usr/bin/env bash
# The shell examples of the README and the guide that run on a board, run as
# a sysop types them, so that a documented sequence that fails is found here:
#   doc_examples.sh SOURCE_DIR PROGRAM_DIR
# PROGRAM_DIR holds bulletix, xebcfg, bulletix-lint and bulletix-view (in a
# cross build, the launchers that start them in the emulator); it comes first
# on the PATH.
#
# A document marks each example block with a comment on the line before its
# ```sh fence:
#     <!-- example: several nodes -->
# The blocks of one name in one document are one example: they run in the
# order they stand, in one shell, so a `cd` or an `export` of one block holds
# in the next. The examples run are taken from the documents themselves; each
# of these must be among them:
#   README.md       "a board at /srv/bbs": the host records (xebcfg, then
#                   xebcfg --node 2), running bulletix, bulletix-view and
#                   bulletix-lint on the board
#   docs/guide.md   "the five-minute start" (steps 2 to 5), "moving a board
#                   from DOS", "several nodes", "posting news from a script"
#
# Each example runs in a scratch copy of a sysop's machine, made anew for it:
#   /srv/bbs          a copy of the sample board (examples/board), without
#                     host records; its file area /srv/bbs/files holds a
#                     file of today and one of last month
#   /home/sysop       the home directory (HOME), where the example starts
#   /home/sysop/dos   the files of an old DOS drive C:, with the sample board
#                     in C:\BBS as DOS left it: BULLETIX.CTL full of C:\BBS\
#                     paths, NEWS.TXT, CR LF line ends
#   /usr/local/share/doc/bulletix   the installed documents: the source tree
# Those paths in an example's lines are rewritten to the scratch copy's (and
# only they: the lines are otherwise run as they are written); a failure
# shows the line as the document has it and as it was run.
#
# A line fails when it ends with a status other than 0, or when bulletix
# stopped in order (status 0, but "Error, file ... not found", "... MUST
# contain a filename" or "There are no NEW news items to process!"). Not run
# are lines that install, build or manage the system (sudo, apt, apt-get,
# cmake, cpack, ctest, systemctl, journalctl, crontab), and bulletix-view's
# --png where the build draws no PNG pictures or the VGA fonts are missing
# (each is listed), and lines that run jq where it is not installed (Debian's
# jq). Standard input is empty, and no line sees a terminal.
set -uo pipefail
source_dir="$(cd "$1" && pwd)"
programs="$(cd "$2" && pwd)"
documents=(README.md docs/guide.md)
required=("README.md|a board at /srv/bbs" "docs/guide.md|the five-minute start"
  "docs/guide.md|moving a board from DOS" "docs/guide.md|several nodes"
  "docs/guide.md|posting news from a script")

work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-examples.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# bulletix-view --png needs PNG pictures in the build and the VGA fonts.
png_missing=""
if "$programs/bulletix-view" --help 2>/dev/null | grep -q "^No PNG pictures in this build"; then
  png_missing="this build of bulletix-view draws no PNG pictures"
elif [ ! -e /usr/share/consolefonts/FullGreek-VGA16.psf.gz ] && [ ! -e /usr/share/consolefonts/Uni2-VGA16.psf.gz ]; then
  png_missing="the VGA fonts are not installed (Debian: console-setup-linux)"
fi

# The blocks of DOC: for each, a line "\x01NAME\tLINE" (LINE the line of its
# fence), then its lines with the block's indentation taken off. A marker that
# no ```sh block follows is an error of the document.
blocks() {
  awk -v doc="$1" '
    function fail(text) { print doc ":" NR ": " text > "/dev/stderr"; failed = 1; exit 1 }
    inside && /^[[:space:]]*```[[:space:]]*$/ { inside = 0; next }
    inside { print substr($0, indent + 1); next }
    /^[[:space:]]*<!-- example: .* -->[[:space:]]*$/ {
      if (name != "") fail("an example marker with no ```sh block after it")
      name = $0
      sub(/^[[:space:]]*<!-- example: /, "", name)
      sub(/ -->[[:space:]]*$/, "", name)
      next
    }
    name != "" && /^[[:space:]]*```sh[[:space:]]*$/ {
      indent = match($0, /[^ ]/) - 1
      printf "\001%s\t%d\n", name, NR
      name = ""
      inside = 1
      next
    }
    name != "" && /[^[:space:]]/ { fail("an example marker with no ```sh block after it") }
    END { if (!failed && (name != "" || inside)) fail("an example marker or block that is not closed") }
  ' "$source_dir/$1"
}

# A scratch copy of the sysop's machine in $1.
make_machine() {
  local root="$1"
  mkdir -p "$root/srv/bbs" "$root/home/sysop/dos/BBS"
  cp "$source_dir"/examples/board/* "$root/srv/bbs/"
  mkdir "$root/srv/bbs/files"
  touch "$root/srv/bbs/files/NEWGAME.ZIP"
  touch -d '-30 days' "$root/srv/bbs/files/OLDGAME.ZIP"
  # The DOS board: the sample's settings with C:\BBS paths, upper-case names.
  sed -e 's/^NEWSPATH NEWS\.TXT\r$/NEWSPATH C:\\BBS\\NEWS.TXT\r/' \
    -e 's/^\(ANS\|ASC\|ASL\|AVT\)PATH NEWS\r$/\1PATH C:\\BBS\\NEWS\r/' \
    "$source_dir/examples/board/bulletix.ctl" >"$root/home/sysop/dos/BBS/BULLETIX.CTL"
  cp "$source_dir/examples/board/NEWS.TXT" "$root/home/sysop/dos/BBS/NEWS.TXT"
  if [ "$(grep -cF "C:\\BBS\\" "$root/home/sysop/dos/BBS/BULLETIX.CTL")" -ne 5 ]; then
    echo "the DOS board's control file did not get its five C:\\BBS paths"
    exit 1
  fi
}

# TEXT made safe as the replacement of a sed "s#...#...#".
replacement() {
  local text="${1//\\/\\\\}"
  text="${text//&/\\&}"
  echo "${text//#/\\#}"
}

# LINE with the machine's paths moved into the scratch copy $2. Each root is
# replaced where it stands whole (followed by "/", a blank, a quote, or the
# end), in one pass, so that no replacement is replaced again.
map_paths() {
  local line="$1" docs machine
  docs="$(replacement "$source_dir")"
  machine="$(replacement "$2")"
  local after="(/|[[:space:]'\";&|)]|\$)"
  sed -E -e "s#/usr/local/share/doc/bulletix$after#\x01D\x02\1#g" -e "s#/home/sysop$after#\x01H\x02\1#g" \
    -e "s#/srv$after#\x01S\x02\1#g" -e "s#\x01D\x02#$docs#g" -e "s#\x01H\x02#$machine/home/sysop#g" \
    -e "s#\x01S\x02#$machine/srv#g" <<<"$line"
}

# Why LINE is not run, or nothing when it is.
not_run() {
  local words
  read -r -a words <<<"$1"
  case "${words[0]:-}" in
    sudo | apt | apt-get | cmake | cpack | ctest | systemctl | journalctl | crontab)
      echo "it installs, builds or manages the system"
      return
      ;;
  esac
  if [ -n "$png_missing" ] && [[ "$1" == *bulletix-view* && "$1" == *--png* ]]; then echo "$png_missing"; fi
  if [[ "$1" == *"| jq "* ]] && ! command -v jq >/dev/null; then echo "jq is not installed (Debian: jq)"; fi
}

indented() { sed 's/^/    /'; }

# Whether the first argument is one of the others.
in_list() {
  local item="$1" each
  shift
  for each in "$@"; do [ "$each" = "$item" ] && return 0; done
  return 1
}

# Runs the example NAME of DOC, whose lines are in the file $3, in a machine
# of its own. Prints what went wrong and returns 1 when a line fails.
run_example() (
  local doc="$1" name="$2" lines="$3" at="$4"
  local root="$work/$5"
  make_machine "$root"
  unset XEB TASK BULLETIX_NAME_CASE NO_COLOR
  for variable in $(compgen -e | grep '^BULLETIX_DRIVE_' || true); do unset "$variable"; done
  export HOME="$root/home/sysop" PATH="$programs:$PATH"
  cd "$HOME" || exit 1
  set +u +o pipefail  # the lines run as in a sysop's own shell
  __joined=""
  while IFS= read -r __line || [ -n "$__line" ]; do
    # A line ended by "\" goes on in the next.
    if [[ "$__line" == *\\ ]]; then
      __joined+="${__line%\\} "
      continue
    fi
    __line="$__joined$__line"
    __joined=""
    [[ "$__line" =~ ^[[:space:]]*(#.*)?$ ]] && continue
    __why="$(not_run "$__line")"
    if [ -n "$__why" ]; then
      echo "  $doc, \"$name\": not run, as $__why: $__line"
      continue
    fi
    __run="$(map_paths "$__line" "$root")"
    eval "$__run" </dev/null >"$work/output" 2>&1
    __status=$?
    __stop="$(grep -E -o 'Error, file .* not found|MUST contain a filename|There are no NEW news items to process!' \
      "$work/output" | head -n 1)"
    if [ "$__status" -ne 0 ] || [ -n "$__stop" ]; then
      echo "$doc: the example \"$name\" (from line $at) fails at the line"
      echo "    $__line"
      [ "$__run" = "$__line" ] || printf '  run as\n    %s\n' "$__run"
      if [ "$__status" -ne 0 ]; then
        echo "  which ended with status $__status. What it wrote:"
      else
        echo "  where bulletix stopped in order (\"$__stop\"). What it wrote:"
      fi
      indented <"$work/output"
      echo "  The example, as the document has it:"
      indented <"$lines"
      exit 1
    fi
  done <"$lines"
  echo "  $doc, \"$name\": every line ran"
)

failed=0
found=()
count=0
for doc in "${documents[@]}"; do
  listing="$work/blocks"
  blocks "$doc" >"$listing" || exit 1
  names=()
  while IFS=$'\t' read -r name _; do
    name="${name#$'\001'}"
    in_list "$name" "${names[@]}" || names+=("$name")
  done < <(grep $'^\001' "$listing")
  for name in "${names[@]}"; do
    count=$((count + 1))
    found+=("$doc|$name")
    lines="$work/lines.$count"
    # The example's blocks, one after another, and the line of its first.
    awk -v name="$name" '
      substr($0, 1, 1) == "\001" {
        split(substr($0, 2), head, "\t")
        mine = head[1] == name
        if (mine && !at) at = head[2]
        next
      }
      mine { print }
      END { print at > "/dev/stderr" }
    ' "$listing" >"$lines" 2>"$lines.at"
    run_example "$doc" "$name" "$lines" "$(cat "$lines.at")" "$count" || failed=1
  done
done

for example in "${required[@]}"; do
  if ! in_list "$example" "${found[@]}"; then
    echo "${example%%|*}: no example \"${example#*|}\" is marked (<!-- example: ${example#*|} -->)"
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "a documented example fails"
  exit 1
fi
echo "all $count marked examples of ${documents[*]} ran"
