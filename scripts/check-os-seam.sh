#!/usr/bin/env bash
# Checks that the four programs call the operating system only through the
# two OS backends: every object file of a build tree that is compiled from
# src/ outside them (the libraries and mains of bulletix, xebcfg,
# bulletix-lint and bulletix-view, the test builds' fault injector and
# harness too; tests, fuzz targets and benchmarks are not looked at) may
# reference only what the project's own objects define and the short list of
# pure functions below. Everything else is refused: every C library call not
# named there, every DLL call of the Windows build, and the parts of the C++
# library that reach the system (std::thread, std::random_device, the clocks,
# the streams, std::locale, std::filesystem, this_thread).
#
#   scripts/check-os-seam.sh [BUILD_DIR]    (default: build)
#
# NM names the nm that reads the objects (default: the build's own, CMAKE_NM
# of its cache, else nm; a cross build's is the cross binutils' one,
# aarch64-linux-gnu-nm, x86_64-w64-mingw32-nm).
# OS_SEAM_EXTRA_OBJECTS names more objects to check (paths in BUILD_DIR or
# absolute, separated by spaces) whatever their source: scripts/probe-os-seam.sh
# plants its probes so. It only adds objects; every object of the build is
# checked all the same.
#
# Prints one line per object and symbol it refuses, and fails when there is any.
set -euo pipefail

# The OS backends: the only sources whose objects may call the system; and
# the one file beside them that reads the system's error numbers (errno),
# which both backends leave there.
backends=(src/os/os_calls.cpp src/os/os_calls_win32.cpp src/os/failure.cpp)

build="${1:-build}"
if [ ! -d "$build" ]; then
  echo "check-os-seam: no build tree at $build" >&2
  exit 2
fi
# shellcheck source=scripts/build-nm.sh
source "$(dirname "$0")/build-nm.sh"
build_nm "$build" check-os-seam

# What an object outside the backends may reference besides the project's own
# functions, by kind. Names, and (in the second list) patterns of names.
allowed_names=(
  # memory and C strings, and their fortified forms (_FORTIFY_SOURCE)
  memcpy memmove memset memchr memcmp bcmp strlen strnlen strcmp strncmp strchr strrchr strstr
  __memcpy_chk __memmove_chk __memset_chk
  # formatting into memory (mingw's own snprintf in the Windows build)
  snprintf vsnprintf __snprintf_chk __vsnprintf_chk __mingw_snprintf __mingw_vsnprintf
  # character classes and conversions (glibc reads its class tables through
  # the __ctype_ ones)
  isalnum isalpha isdigit isxdigit isspace isupper islower isprint ispunct iscntrl isgraph toupper tolower
  __ctype_b_loc __ctype_toupper_loc __ctype_tolower_loc
  strtol strtoul strtoll strtoull __isoc23_strtol __isoc23_strtoul __isoc23_strtoll __isoc23_strtoull
  # the C library's words for an errno value (the programs set no message
  # locale: the same words everywhere)
  strerror
  # the C++ run-time's exceptions and unwinding
  __cxa_allocate_exception __cxa_free_exception __cxa_throw __cxa_rethrow __cxa_begin_catch __cxa_end_catch
  __gxx_personality_v0 __gxx_personality_seh0 _Unwind_Resume
  # static and thread-local objects: their guards, destructors and storage
  __cxa_atexit __cxa_thread_atexit __cxa_guard_acquire __cxa_guard_release __cxa_guard_abort __dso_handle
  _GLOBAL_OFFSET_TABLE_ __emutls_get_address
  # the stack protector, and the stack probe of a large frame (Windows)
  __stack_chk_fail __stack_chk_guard ___chkstk_ms
  # zlib's inflate of a buffer in memory
  inflateInit_ inflateInit2_ inflate inflateReset inflateEnd
  # libpng's image written to memory
  png_image_write_to_memory png_image_free
)
allowed_patterns=(
  # the C++ run-time's allocation: operator new and delete in all their forms
  '^_Zn[wa]' '^_Zd[la]' '^_ZSt7nothrow$'
  # exceptions' classes, type information and the end of an uncaught one
  '^_Z(N|TI|TS|TV)St9exception' '^_ZTVN10__cxxabiv1' '^_ZSt9terminatev$'
  # libstdc++'s pure helpers: its throws, the trees of map and set, the lists,
  # the hash tables' sizes and the hashing, std::string and its allocator
  # (which a build without optimisation calls), to_chars
  '^_ZSt[0-9]+__throw_' '^_ZSt[0-9]+_Rb_tree_' '^_ZNSt8__detail15_List_node_base'
  '^_ZNKSt8__detail20_Prime_rehash_policy' '^_ZSt11_Hash_bytes' '^_ZNK?St7__cxx1112basic_string'
  '^_ZNSaI' '^_ZSt8to_chars'
  # aarch64's atomics, outside the function where the processor may lack them
  '^__aarch64_(cas|swp|ldadd|ldclr|ldeor|ldset)[0-9]+_(relax|acq|rel|acq_rel|sync)$'
  # the sanitizer builds' checks (AddressSanitizer, UndefinedBehaviorSanitizer)
  '^__asan_' '^__ubsan_'
)
# The Windows build only (objects .obj): mingw runs the constructors of static
# objects through __main and registers their destructors with atexit.
windows_names=(__main atexit)
# A call of a Windows DLL is imported through its __imp_ pointer: the Win32 API
# (kernel32's CreateFileW ...) is refused, the C run-time's pure ones above are
# allowed (msvcrt's character classes and conversions).

declare -A allowed=() windows_only=()
for name in "${allowed_names[@]}"; do allowed[$name]=1; done
for name in "${windows_names[@]}"; do windows_only[$name]=1; done
allowed_pattern="$(IFS='|'; echo "${allowed_patterns[*]}")"

# The programs' targets are those of the top CMakeLists.txt: their objects lie
# in CMakeFiles/<target>.dir/src/; tests/, fuzz/ and bench/ have trees of their own.
# An object whose source is gone (a file since merged or removed, in a build
# tree that is built again and again) is not part of the programs any more.
root="$(cd "$(dirname "$0")/.." && pwd)"
declare -A backend=()
for source in "${backends[@]}"; do backend[$source]=1; done
objects=()
backend_objects=()
while IFS= read -r object; do
  source="src/${object#*.dir/src/}"
  source="${source%.obj}"  # the Windows build's objects are .obj
  source="${source%.o}"
  [ -f "$root/$source" ] || continue
  if [[ -n "${backend[$source]+set}" ]]; then backend_objects+=("$object"); else objects+=("$object"); fi
done < <(cd "$build" && find CMakeFiles \( -name '*.o' -o -name '*.obj' \) -path '*.dir/src/*' | sort)
if ((${#objects[@]} == 0)); then
  echo "check-os-seam: no object file of src/ in $build (is it built?)" >&2
  exit 2
fi
own=("${objects[@]}" "${backend_objects[@]}")
read -r -a extra <<<"${OS_SEAM_EXTRA_OBJECTS:-}"
for object in "${extra[@]}"; do
  if [ ! -f "$object" ] && [ ! -f "$build/$object" ]; then
    echo "check-os-seam: no object $object (OS_SEAM_EXTRA_OBJECTS)" >&2
    exit 2
  fi
done
objects+=("${extra[@]}")

# The project's own functions: what its objects define.
declare -A defined=()
definitions="$(cd "$build" && "$nm" --defined-only --format=posix "${own[@]}")" || {
  echo "check-os-seam: nm cannot read the objects of $build" >&2
  exit 2
}
while read -r symbol _; do
  [[ -z "$symbol" || "$symbol" == *: ]] || defined[$symbol]=1
done <<<"$definitions"

# One nm for all objects: "OBJECT: SYMBOL U" per undefined symbol.
listing="$(cd "$build" && "$nm" --undefined-only --format=posix --print-file-name "${objects[@]}")" || {
  echo "check-os-seam: nm cannot read the objects of $build" >&2
  exit 2
}
found=0
while read -r object symbol _; do
  object="${object%:}"
  symbol="${symbol%%@*}"  # a version (getenv@GLIBC_2.2.5) is no part of the name
  [[ -n "$symbol" ]] || continue
  [[ -n "${defined[$symbol]+set}" ]] && continue
  [[ -n "${allowed[$symbol]+set}" ]] && continue
  [[ "$symbol" =~ $allowed_pattern ]] && continue
  if [[ "$object" == *.obj ]]; then
    [[ -n "${windows_only[$symbol]+set}" ]] && continue
    [[ "$symbol" == __imp_* ]] && [[ -n "${allowed[${symbol#__imp_}]+set}" ]] && continue
  fi
  echo "$object: $symbol"
  found=1
done <<<"$listing"

if ((found)); then
  echo "check-os-seam: the objects above reference what is neither the project's own nor a pure function: only ${backends[*]} may call the system" >&2
  exit 1
fi
echo "check-os-seam: ${#objects[@]} objects outside the OS backends make no operating system call"
