#!/usr/bin/env bash
# The hardening of Linux (ELF) programs, as readelf shows it:
#   hardening_check.sh LEVEL PROGRAM...
# LEVEL full: each PROGRAM is a position-independent executable, with full
# RELRO (a GNU_RELRO segment and BIND_NOW), stack canaries (it calls
# __stack_chk_fail) and the C library's checked functions (it calls
# __*_chk); no-fortify (a sanitizer build): all of that but the checked
# functions; none (a Debug build, or BULLETIX_HARDENING off): nothing is
# checked. readelf reads the ELF files of any machine (aarch64's too), and
# finds all of it in a stripped program.
set -euo pipefail
level="$1"
shift
case "$level" in
  full | no-fortify) ;;
  none)
    echo "hardening not checked: this build is not hardened (Debug, or BULLETIX_HARDENING off)"
    exit 0
    ;;
  *) echo "hardening_check.sh: unknown level $level" >&2; exit 2 ;;
esac
command -v readelf >/dev/null || { echo "SKIPPED: readelf is not installed (Debian: binutils, which g++ brings)"; exit 77; }

failed=0
for program in "$@"; do
  name="$(basename "$program")"
  missing=()
  LC_ALL=C readelf -h "$program" | grep -q 'Type: *DYN' || missing+=("ELF type DYN (PIE)")
  dynamic="$(LC_ALL=C readelf -d -W "$program")"
  grep -q 'FLAGS_1).*PIE' <<<"$dynamic" || missing+=("PIE flag (PIE)")
  grep -qE 'BIND_NOW|FLAGS\).* NOW|FLAGS_1\).* NOW' <<<"$dynamic" || missing+=("BIND_NOW (-Wl,-z,now)")
  LC_ALL=C readelf -l -W "$program" | grep -q 'GNU_RELRO' || missing+=("GNU_RELRO segment (-Wl,-z,relro)")
  symbols="$(LC_ALL=C readelf --dyn-syms -W "$program" | awk '$7 == "UND" { print $8 }' | sed 's/@.*//')"
  grep -qx '__stack_chk_fail' <<<"$symbols" || missing+=("call of __stack_chk_fail (-fstack-protector-strong)")
  if [ "$level" = full ]; then
    grep -qE '^__[a-z_0-9]+_chk$' <<<"$(grep -vx '__stack_chk_fail' <<<"$symbols")" ||
      missing+=("call of a __*_chk function (-D_FORTIFY_SOURCE)")
  fi
  if ((${#missing[@]})); then
    for what in "${missing[@]}"; do echo "$name: no $what"; done
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "hardened ($level): $(for p in "$@"; do basename "$p"; done | paste -sd ' ')"
exit "$failed"
