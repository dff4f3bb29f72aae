#!/usr/bin/env bash
# The install that the README gives, as a sysop runs it:
#   install_test.sh SOURCE_DIR readme
#       runs the README's install commands (its build of the programs alone,
#       then `cmake --install`) into a scratch root: the programs are there,
#       stripped and hardened, with their bash completions, every relative
#       link of the installed documents resolves, and the schedule examples
#       run the bulletix installed, also when --prefix moves it
#   install_test.sh SOURCE_DIR exposure
#       systemd-analyze rates the shipped bulletix.service 2.0 or less
#   install_test.sh SOURCE_DIR units
#       systemd-analyze verify accepts the shipped service, timer and path
#       unit, alone and with the guide's drop-ins; the path unit starts the
#       service and watches the news file of the sample board in the service's
#       directory
#   install_test.sh SOURCE_DIR flags
#       the flags that builds of each kind compile and link bulletix with
#       (configured, not built): warnings are errors only where the
#       environment's BULLETIX_WERROR or a developers' preset says so, and
#       every build type but Debug has the hardening flags, every build the
#       start-up's flags, and only BULLETIX_STATIC_RUNTIME a static C++ run-time
# Exit status 77 (a skip) says which tool is missing.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
what="$2"
need() {
  command -v "$1" >/dev/null || { echo "SKIPPED: $1 is not installed (${2:-.ci/run installs it})"; exit 77; }
}
fail() {
  echo "$*"
  exit 1
}

if [ "$what" = exposure ]; then
  need systemd-analyze "Debian: systemd"
  service="$source_dir/examples/schedule/bulletix.service"
  report="$(systemd-analyze security --offline=yes "$service" 2>&1)" || fail "$report"
  exposure="$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' <<<"$report")"
  [ -n "$exposure" ] || fail "no exposure level in: $report"
  awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' || fail "$(grep -F '✗' <<<"$report")
bulletix.service is rated $exposure, more than 2.0"
  echo "bulletix.service: exposure $exposure"
  exit 0
fi

if [ "$what" = units ]; then
  need systemd-analyze "Debian: systemd"
  work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-units.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  units="$work/units"
  mkdir "$units"
  # verify wants the service's program there: a stand-in for the install's.
  printf '#!/bin/sh\n' >"$work/bulletix"
  chmod +x "$work/bulletix"
  for unit in bulletix.service bulletix.timer bulletix.path; do
    sed "s#^ExecStart=/usr/local/bin/bulletix\$#ExecStart=$work/bulletix#" \
      "$source_dir/examples/schedule/$unit" >"$units/$unit"
  done
  verify() {
    (cd "$units" && systemd-analyze verify --man=no ./bulletix.service ./bulletix.timer ./bulletix.path 2>&1) ||
      fail "$(cd "$units" && systemd-analyze verify --man=no ./bulletix.service ./bulletix.timer ./bulletix.path 2>&1)
systemd-analyze verify refuses the schedule's units $1"
  }
  verify ""
  value() { sed -n "s/^$1=//p" "$units/$2"; }
  [ "$(value Unit bulletix.path)" = bulletix.service ] || fail "bulletix.path starts no bulletix.service"
  news="$(sed -n 's/^NEWSPATH \([^\r]*\)\r*$/\1/p' "$source_dir/examples/board/bulletix.ctl")"
  [ "$(value PathChanged bulletix.path)" = "$(value WorkingDirectory bulletix.service)/$news" ] ||
    fail "bulletix.path watches $(value PathChanged bulletix.path), not the news file $news of the service's directory"
  # The guide's drop-ins: each ```ini block after a <!-- drop-in: UNIT --> line.
  for unit in bulletix.service bulletix.path; do
    mkdir -p "$units/$unit.d"
    awk -v unit="$unit" '$0 == "<!-- drop-in: " unit " -->" { marked = 1; next }
      marked && /^```ini$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' \
      "$source_dir/docs/guide.md" >"$units/$unit.d/override.conf"
    [ -s "$units/$unit.d/override.conf" ] || fail "docs/guide.md has no drop-in for $unit (<!-- drop-in: $unit -->)"
  done
  grep -qx 'PathChanged=' "$units/bulletix.path.d/override.conf" ||
    fail "the guide's drop-in for bulletix.path does not reset PathChanged= first"
  verify "with the guide's drop-ins"
  echo "the schedule's units verify, alone and with the guide's drop-ins, and bulletix.path watches the news file"
  exit 0
fi

need cmake
need ninja "Debian: ninja-build"
need readelf "Debian: binutils, which g++ brings"
work="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

if [ "$what" = flags ]; then
  # Each case: its name | how it is configured (cmake's arguments, after
  # "env" the environment's variables: BULLETIX_WERROR is unset but there)
  # | the flags bulletix's compile and link lines hold | the flags they lack.
  hardening="-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now"
  # The start-up's (cmake/programs.cmake), in every build; the C++ run-time
  # is linked statically only when asked.
  startup="-fvisibility=hidden -fvisibility-inlines-hidden -ffunction-sections -Wl,--gc-sections -Wl,--as-needed"
  static_runtime="-static-libstdc++ -static-libgcc"
  cases=(
    "the README's build|-DCMAKE_BUILD_TYPE=Release|$hardening $startup|-Werror $static_runtime"
    "BULLETIX_STATIC_RUNTIME=ON|-DBULLETIX_STATIC_RUNTIME=ON|$static_runtime $startup $hardening|"
    "Debug with BULLETIX_STATIC_RUNTIME=ON|-DCMAKE_BUILD_TYPE=Debug -DBULLETIX_STATIC_RUNTIME=ON|$static_runtime $startup|$hardening"
    "no build type (RelWithDebInfo)||$hardening|-Werror"
    "MinSizeRel|-DCMAKE_BUILD_TYPE=MinSizeRel|$hardening|-Werror"
    "Debug|-DCMAKE_BUILD_TYPE=Debug||$hardening -Werror"
    "BULLETIX_WERROR=ON in the environment, as .ci/run sets it|env BULLETIX_WERROR=ON|-Werror $hardening|"
    "the developers' default preset|--preset default|-Werror $hardening|"
    "BULLETIX_WERROR=OFF given|-DBULLETIX_WERROR=OFF env BULLETIX_WERROR=ON||-Werror"
    "a packager's fortify level in CXXFLAGS|-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3|-D_FORTIFY_SOURCE=3|-D_FORTIFY_SOURCE=2"
    "BULLETIX_HARDENING=OFF|-DBULLETIX_HARDENING=OFF||$hardening"
  )
  failed=0
  n=0
  for entry in "${cases[@]}"; do
    IFS='|' read -r name how present absent <<<"$entry"
    arguments="${how%%env *}"
    environment=()
    [[ $how != *env* ]] || read -r -a environment <<<"${how#*env }"
    n=$((n + 1))
    build="$work/build-$n"
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$source_dir" && env -u BULLETIX_WERROR "${environment[@]}" cmake -S . -B "$build" -G Ninja \
      -DBULLETIX_TESTS=OFF $arguments) >"$work/configure-$n.log" 2>&1 ||
      fail "$(cat "$work/configure-$n.log")
$name: cmake failed"
    # Every command that makes bulletix: its compiles and its link.
    commands="$(ninja -C "$build" -t commands bulletix | tr ' ' '\n')"
    for flag in $present; do
      grep -qxF -- "$flag" <<<"$commands" || { echo "$name: bulletix is built without $flag"; failed=1; }
    done
    for flag in $absent; do
      if grep -qxF -- "$flag" <<<"$commands"; then echo "$name: bulletix is built with $flag"; failed=1; fi
    done
  done
  [ "$failed" = 0 ] || exit 1
  echo "${#cases[@]} kinds of build compile and link bulletix with the flags they should"
  exit 0
fi

# The README's install commands: the first sh block of its "### Install"
# section, built in the scratch directory instead of the source tree and run
# without sudo into a scratch root.
commands="$(awk '/^### Install/ { on = 1; next } on && /^##/ { exit }
                 on && /^```sh/ { block = 1; next } block && /^```/ { exit } block { print }' "$source_dir/README.md")"
[ -n "$commands" ] || fail "the README has no sh block under ### Install"
grep -q "cmake --install" <<<"$commands" || fail "the README's install block runs no cmake --install: $commands"
commands="$(sed -e "s#build-release#$work/build-release#g" -e 's/^sudo //' <<<"$commands")"
root="$work/root"
(cd "$source_dir" && DESTDIR="$root" bash -euo pipefail -c "$commands") >"$work/install.log" 2>&1 ||
  fail "$(tail -n 30 "$work/install.log")
the README's install commands failed"

prefix="$root/usr/local"
programs=(bulletix xebcfg bulletix-lint)
[ ! -e "$prefix/bin/bulletix-view" ] || programs+=(bulletix-view)
for program in "${programs[@]}"; do
  binary="$prefix/bin/$program"
  [ -x "$binary" ] || fail "the install made no $binary"
  sections="$(readelf -S -W "$binary")"
  if grep -qE '\.symtab|\.debug_info' <<<"$sections"; then
    fail "$program is installed unstripped (it has a symbol table or debugging information)"
  fi
  [ -f "$prefix/share/bash-completion/completions/$program" ] ||
    fail "the install made no share/bash-completion/completions/$program"
done
# The README's build is a Release build: hardened in full.
"$source_dir/tests/hardening_check.sh" full "${programs[@]/#/$prefix/bin/}" || fail "the README's build is not hardened"

"$source_dir/tests/doc_links.sh" "$prefix/share/doc/bulletix"

# The schedule examples name the installed program.
check_schedule() {
  local schedule="$1" bindir="$2"
  grep -qx "ExecStart=$bindir/bulletix" "$schedule/bulletix.service" ||
    fail "$schedule/bulletix.service does not run $bindir/bulletix: $(grep ExecStart "$schedule/bulletix.service")"
  grep -q " $bindir/bulletix " "$schedule/crontab" ||
    fail "$schedule/crontab does not run $bindir/bulletix: $(grep -v '^#' "$schedule/crontab")"
  cmp -s "$schedule/bulletix.path" "$source_dir/examples/schedule/bulletix.path" ||
    fail "the install made no $schedule/bulletix.path as the source has it"
}
check_schedule "$prefix/share/doc/bulletix/examples/schedule" /usr/local/bin
DESTDIR="$work/opt" cmake --install "$work/build-release" --prefix /opt/bulletix >"$work/opt.log" 2>&1 ||
  fail "$(cat "$work/opt.log")"
[ -x "$work/opt/opt/bulletix/bin/bulletix" ] || fail "--prefix /opt/bulletix installed no bin/bulletix"
check_schedule "$work/opt/opt/bulletix/share/doc/bulletix/examples/schedule" /opt/bulletix/bin
echo "the README's install installs stripped, hardened programs, their completions, documents whose links resolve and a schedule that runs them"
