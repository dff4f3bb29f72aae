# The nm that reads a build tree's objects, for the checks that read them
# (check-os-seam.sh, check-globals.sh), which source this file:
#
#   build_nm BUILD_DIR CHECK_NAME    sets nm; exits 2 when it is missing
#
# NM when set; else the build's own (CMAKE_NM of its cache: a cross build's is
# the cross binutils' one); else nm.
build_nm() {
  nm="${NM:-}"
  if [ -z "$nm" ]; then
    nm="$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$1/CMakeCache.txt" 2>/dev/null || true)"
    [ -n "$nm" ] || nm="nm"
  fi
  if ! command -v "$nm" >/dev/null; then
    echo "$2: $nm (binutils) is missing" >&2
    exit 2
  fi
}
