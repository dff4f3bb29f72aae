#!/usr/bin/env bash
# The bash completions of the five programs (packaging/completions/):
#   completion_test.sh SOURCE_DIR PROGRAM_DIR
# Each file is sourced in a bash of its own (no bash-completion package: the
# files need none of its helpers) and its function is called as bash calls it
# at a Tab, the line split into words as bash splits it (blanks part words,
# and = and : are words of their own); the replies are compared with the
# table below, in a scratch directory of a board's files. Then every option
# that a program's --help lists (PROGRAM_DIR holds the programs, or the
# launchers of a cross build's) must be among the replies to "PROGRAM -".
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
program_dir="$(cd "$2" && pwd)"
completions="$source_dir/packaging/completions"
work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-completion.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A board: control files in both cases, bulletins, pictures, fonts, a news
# file and two directories.
cd "$work"
mkdir nodes "old news"
touch bulletix.ctl NIGHT.CTL nodes/two.ctl news.txt NEWS.ANS news.avt Old.Asc news.asl notes.ans.bak \
  news.png page.html page.htm vga.psf vga16.psf.gz

# Each case: the line up to the cursor | the replies, sorted and parted by
# ", " (none: nothing). A directory is marked with / only where the completion
# marks it itself (behind -CFG); elsewhere bash marks it (-o filenames). Names
# are completed in the case they are typed in, as bash completes names.
cases=(
  # bulletix: its options, the letters of -CFG and -N in any case
  'bulletix -|-?, -CFG, -N, --help, --version, -h'
  'bulletix --|--help, --version'
  'bulletix -c|-CFG'
  'bulletix -n|-N'
  'bulletix -N3|'
  'bulletix news|'
  # -CFG<file> and -CFG <file>: *.ctl in any case, and directories
  'bulletix -CFG|-CFG'
  'bulletix -CFGN|-CFGNIGHT.CTL'
  'bulletix -CFGn|-CFGnodes/'
  'bulletix -cfgb|-cfgbulletix.ctl'
  'bulletix -CFGnodes/|-CFGnodes/two.ctl'
  'bulletix -CFG |NIGHT.CTL, bulletix.ctl, nodes, old news'
  'bulletix -Cfg N|NIGHT.CTL'
  'bulletix -N2 -cfg n|nodes'
  # bulletix-lint
  'bulletix-lint -|-?, -CFG, -N, --help, --in-place, --quiet, --to-cp437, --version, -h, -q'
  'bulletix-lint -q -cfgN|-cfgNIGHT.CTL'
  'bulletix-lint -CFG b|bulletix.ctl'
  # --to-cp437 IN OUT: any file; OUT may be - (standard output); then nothing
  'bulletix-lint --to-cp437 news.t|news.txt'
  'bulletix-lint --to-cp437 news.txt no|nodes, notes.ans.bak'
  'bulletix-lint --to-cp437 news.txt -|-'
  'bulletix-lint --to-cp437 news.txt out.txt |'
  'bulletix-lint --to-cp437 --i|--in-place'
  'bulletix-lint --to-cp437 --in-place news.t|news.txt'
  'bulletix-lint --to-cp437 --in-place news.txt |'
  # xebcfg: one directory; --node N and --node=N take a number
  'xebcfg -|--force, --help, --node, --version'
  'xebcfg |nodes, old news'
  'xebcfg --force o|old news'
  'xebcfg --node |'
  'xebcfg --node=|'
  'xebcfg --node=3 n|nodes'
  'xebcfg --node 3 nodes |'
  'xebcfg -- -|'
  # bulletix-view: options, formats, bulletins in any case, outputs, fonts
  'bulletix-view -|--colour, --font, --format, --help, --html, --info, --no-colour, --no-pause, --pause, --png, --version'
  'bulletix-view --no|--no-colour, --no-pause'
  'bulletix-view --format |ans, asc, asl, avt'
  'bulletix-view --format=a|ans, asc, asl, avt'
  'bulletix-view --format=|ans, asc, asl, avt'
  'bulletix-view |NEWS.ANS, Old.Asc, news.asl, news.avt, nodes, old news'
  'bulletix-view --info O|Old.Asc'
  'bulletix-view --format asc n|news.asl, news.avt, news.png, news.txt, nodes, notes.ans.bak'
  'bulletix-view --png |news.png, nodes, old news'
  'bulletix-view --html=p|page.htm, page.html'
  'bulletix-view --font v|vga.psf, vga16.psf.gz'
  'bulletix-view -- --|'
  # bulletix-news: its commands, then each command's options; -CFG anywhere
  'bulletix-news |add, feed, list, remove'
  'bulletix-news l|list'
  'bulletix-news -|-?, -CFG, --help, --version, -h'
  'bulletix-news -CFG N|NIGHT.CTL'
  'bulletix-news -CFG night.ctl |add, feed, list, remove'
  'bulletix-news -cfgN|-cfgNIGHT.CTL'
  'bulletix-news add -|-CFG, --, --end, --expires, --no-wrap, --replace, --shown'
  'bulletix-news add --n|--no-wrap'
  'bulletix-news add --expires |never'
  'bulletix-news add --expires=|never'
  'bulletix-news add --expires=n|never'
  'bulletix-news add --expires 2027-01-31 --shown |'
  'bulletix-news add --expires never T|'
  'bulletix-news list -|-CFG, --json'
  'bulletix-news -CFGNIGHT.CTL list --|--json'
  'bulletix-news list -CFG n|nodes'
  'bulletix-news feed -|-CFG, --link, --title'
  'bulletix-news feed --title |'
  'bulletix-news remove -|-CFG, --'
  'bulletix-news remove 3 |'
  'bulletix-news add -- -|'
)

# Replies for each case, as "line|replies", from one bash that has sourced
# the five files.
actual="$(
  printf '%s\n' "${cases[@]}" | sed 's/|.*//' |
    env -i HOME="$work" PATH="$PATH" bash --norc --noprofile -c '
      for file in "$1"/*; do source "$file"; done
      while IFS= read -r line; do
        # The words as bash splits them, the last one the word at the cursor.
        read -ra blank_parts <<<"$line"
        words=()
        for part in "${blank_parts[@]}"; do
          while [[ $part =~ ^[=:]+ || $part =~ ^[^=:]+ ]]; do
            words+=("${BASH_REMATCH[0]}")
            part=${part:${#BASH_REMATCH[0]}}
          done
        done
        [[ $line == *" " ]] && words+=("")
        COMP_WORDS=("${words[@]}")
        COMP_CWORD=$((${#words[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        function=$(complete -p "${words[0]}" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        COMPREPLY=()
        "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
        printf "%s|%s\n" "$line" "$(printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd "," | sed "s/,/, /g")"
      done' completion-test "$completions" 2>&1
)"
expected="$(for entry in "${cases[@]}"; do
  printf '%s|%s\n' "${entry%%|*}" "$(sed 's/, /\n/g' <<<"${entry#*|}" | sed '/^$/d' | LC_ALL=C sort | paste -sd ',' | sed 's/,/, /g')"
done)"
failed=0
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") | sed -n 's/^</expected:/p; s/^>/replied: /p' || true
  failed=1
fi

# Every option of a program's --help is offered.
for program in bulletix xebcfg bulletix-lint bulletix-news bulletix-view; do
  listed="$("$program_dir/$program" --help |
    sed -nE 's/^ {1,4}(-[^ ,]+( *, *-[^ ,]+)*).*/\1/p' | tr ',' '\n' | sed -E 's/^ *//; s/[<=[].*//' | sort -u)"
  [ -n "$listed" ] || { echo "$program --help lists no option"; failed=1; }
  offered="$(grep -F "$program -|" <<<"$actual" | sed 's/.*|//; s/, /\n/g')"
  # A program of commands lists each command's options under it ("  add"
  # then "    --expires DATE"): those are offered after the command.
  if [ "$program" = bulletix-news ]; then
    commands="$("$program_dir/$program" --help | sed -nE '/^Commands:$/,/^$/s/^  ([a-z]+) .*/\1/p')"
    [ -n "$commands" ] || { echo "$program --help lists no command"; failed=1; }
    for command in $commands; do
      grep -qxF "$command" <<<"$(grep -F "$program |" <<<"$actual" | sed 's/.*|//; s/, /\n/g' || true)" ||
        { echo "$program --help lists the command $command, which is not completed"; failed=1; }
      offered+=$'\n'"$(grep -F "$program $command -|" <<<"$actual" | sed 's/.*|//; s/, /\n/g' || true)"
    done
  fi
  for option in $listed; do
    grep -qxF -- "$option" <<<"$offered" || { echo "$program --help lists $option, which is not completed"; failed=1; }
  done
done

[ "$failed" = 0 ] && echo "the completions of the five programs complete ${#cases[@]} lines as expected"
exit "$failed"
