#!/usr/bin/env bash
# Checks that the four programs call the operating system only through
# src/platform/: every object file of a build tree that is compiled from src/
# outside src/platform/ (the libraries and mains of bulletix, xebcfg,
# bulletix-lint and bulletix-view; tests, fuzz targets and benchmarks are not
# looked at) must not reference a C library call of the file system, the
# process, the environment, the signals, the clock or the standard streams.
#
#   scripts/check-os-seam.sh [BUILD_DIR]    (default: build)
#
# NM names the nm that reads the objects (default: nm; a cross build's is the
# cross binutils' one, aarch64-linux-gnu-nm, x86_64-w64-mingw32-nm). In the
# Windows build every call of a DLL (an __imp_ symbol) counts too, but for the
# C run-time's pure ones.
#
# Prints one line per object and symbol it finds, and fails when there is any.
# Pure library calls (memcpy, strlen, snprintf, strerror, isalnum, strtol),
# zlib's in-memory inflate and libpng's write to memory are allowed.
set -euo pipefail

build="${1:-build}"
if [ ! -d "$build" ]; then
  echo "check-os-seam: no build tree at $build" >&2
  exit 2
fi
nm="${NM:-nm}"
if ! command -v "$nm" >/dev/null; then
  echo "check-os-seam: $nm (binutils) is missing" >&2
  exit 2
fi

# The calls that only src/platform/ may make, by their C names.
os_calls=(
  # files and directories
  open open64 openat openat64 creat creat64 read pread pread64 readv write pwrite pwrite64 writev close
  stat stat64 lstat lstat64 fstat fstat64 fstatat fstatat64 statx statvfs statvfs64 fstatvfs
  __xstat __lxstat __fxstat __xstat64 __lxstat64 __fxstat64
  access faccessat euidaccess eaccess
  opendir fdopendir readdir readdir64 readdir_r closedir rewinddir scandir scandir64 glob nftw ftw
  rename renameat renameat2 link linkat symlink symlinkat unlink unlinkat remove rmdir mkdir mkdirat
  readlink readlinkat realpath canonicalize_file_name getcwd get_current_dir_name chdir fchdir
  chmod fchmod fchmodat chown fchown lchown fchownat utime utimes futimens utimensat
  truncate truncate64 ftruncate ftruncate64 lseek lseek64 fsync fdatasync sync syncfs
  fcntl fcntl64 flock lockf dup dup2 dup3 pipe pipe2 ioctl mmap mmap64 munmap
  mkstemp mkstemp64 mkostemp mkdtemp mktemp tmpfile tmpfile64 tmpnam tempnam
  # the standard streams and stdio on files
  stdin stdout stderr
  fopen fopen64 fdopen freopen freopen64 fclose fflush fread fwrite fputs fputc putc putchar puts
  fgets fgetc getc getchar gets getline getdelim ungetc fseek fseeko ftell ftello rewind feof ferror
  printf fprintf vprintf vfprintf dprintf vdprintf perror scanf fscanf vscanf vfscanf
  __printf_chk __fprintf_chk __vprintf_chk __vfprintf_chk __dprintf_chk __fread_chk __fgets_chk
  __isoc99_scanf __isoc99_fscanf __isoc99_vfscanf isatty ttyname ttyname_r tcgetattr tcsetattr
  # the environment and the process
  getenv secure_getenv setenv unsetenv putenv clearenv
  _exit _Exit exit quick_exit abort atexit at_quick_exit
  fork vfork execv execve execvp execvpe execl execle execlp system popen pclose posix_spawn posix_spawnp
  wait waitpid getpid getppid getuid geteuid getgid getegid setuid setgid umask
  kill raise signal sigaction sigprocmask pthread_sigmask sigemptyset sigfillset sigaddset sigdelset
  sleep usleep nanosleep clock_nanosleep
  __errno_location
  # the clock
  time localtime localtime_r gmtime gmtime_r mktime clock_gettime gettimeofday tzset ctime ctime_r
  # zlib's own file I/O
  gzopen gzopen64 gzdopen gzread gzfread gzwrite gzfwrite gzgets gzputs gzprintf gzclose gzclose_r gzclose_w
  gzerror gzflush gzseek gzseek64 gzrewind gzbuffer
  # libpng on a FILE
  png_init_io
  # the Windows build (mingw-w64): the C run-time's own names of the calls
  # above, and its stdio streams
  _open _wopen _read _write _close _lseek _lseeki64 _stat _stat64 _wstat _wstat64 _fstat _fstat64 _access _waccess
  _wfopen _wfreopen _wrename _unlink _wunlink _mkdir _wmkdir _rmdir _wrmdir _chdir _wchdir _getcwd _wgetcwd
  _fullpath _wfullpath _chmod _wchmod _chsize _chsize_s _commit _dup _dup2 _pipe _isatty _setmode _get_osfhandle
  _open_osfhandle _findfirst _findfirst64 _wfindfirst _wfindfirst64 _findnext _findnext64 _wfindnext _wfindnext64
  _findclose _wgetenv _putenv _wputenv _putenv_s _wputenv_s _getpid _cexit _c_exit _spawnv _wspawnv _wsystem
  _time32 _time64 _localtime32 _localtime64 _localtime32_s _localtime64_s _mktime32 _mktime64 _ftime _ftime64
  _sleep __acrt_iob_func __iob_func _errno __mingw_printf __mingw_fprintf __mingw_vfprintf __mingw_vprintf
)
# A call of a Windows DLL (the Win32 API, kernel32's CreateFileW ...) is
# imported through its __imp_ pointer: none is allowed outside src/platform/
# but the C run-time's pure ones (msvcrt's character classes and conversions).
windows_imports='^__imp_'
declare -A pure_imports=()
for name in isalnum isalpha isdigit isxdigit isspace isupper islower isprint ispunct iscntrl isgraph toupper tolower \
  strtol strtoul strtoll strtoull strtod atoi atol strerror memchr memcmp memcpy memmove memset strlen strcmp strncmp \
  strchr strrchr strstr snprintf vsnprintf _snprintf _vsnprintf; do
  pure_imports[$name]=1
done
# C++ library parts that reach the system (mangled names, matched from the start).
cxx_prefixes='^_ZSt4cout|^_ZSt4cerr|^_ZSt4clog|^_ZSt3cin|^_ZNSt10filesystem|^_ZNSt7__cxx1110filesystem|^_ZNSt14basic_ifstream|^_ZNSt14basic_ofstream|^_ZNSt13basic_fstream|^_ZNSt6chrono3_V212system_clock3now|^_ZNSt6chrono3_V212steady_clock3now|^_ZSt6system'

declare -A forbidden=()
for name in "${os_calls[@]}"; do forbidden[$name]=1; done

# The programs' targets are those of the top CMakeLists.txt: their objects lie
# in CMakeFiles/<target>.dir/src/; tests/, fuzz/ and bench/ have trees of their own.
# An object whose source is gone (a file since merged or removed, in a build
# tree that is built again and again) is not part of the programs any more.
root="$(cd "$(dirname "$0")/.." && pwd)"
objects=()
while IFS= read -r object; do
  source="src/${object#*.dir/src/}"
  source="${source%.obj}"  # the Windows build's objects are .obj
  [ -f "$root/${source%.o}" ] && objects+=("$object")
done < <(cd "$build" && find CMakeFiles \( -name '*.o' -o -name '*.obj' \) -path '*.dir/src/*' ! -path '*/src/platform/*' | sort)
if ((${#objects[@]} == 0)); then
  echo "check-os-seam: no object file of src/ in $build (is it built?)" >&2
  exit 2
fi

# One nm for all objects: "OBJECT: SYMBOL U" per undefined symbol.
listing="$(cd "$build" && "$nm" --undefined-only --format=posix --print-file-name "${objects[@]}")" || {
  echo "check-os-seam: nm cannot read the objects of $build" >&2
  exit 2
}
found=0
while read -r object symbol _; do
  object="${object%:}"
  symbol="${symbol%%@*}"  # a version (getenv@GLIBC_2.2.5) is no part of the name
  imported=""
  if [[ "$symbol" =~ $windows_imports ]] && [[ -z "${pure_imports[${symbol#__imp_}]+set}" ]]; then imported=1; fi
  if [[ -n "${forbidden[$symbol]+set}" ]] || [[ "$symbol" =~ $cxx_prefixes ]] || [[ -n "$imported" ]]; then
    echo "$object: $symbol"
    found=1
  fi
done <<<"$listing"

if ((found)); then
  echo "check-os-seam: the objects above call the operating system outside src/platform/" >&2
  exit 1
fi
echo "check-os-seam: ${#objects[@]} objects outside src/platform/ make no operating system call"
