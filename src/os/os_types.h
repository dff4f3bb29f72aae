// The host's words that the platform layer speaks in: a file's status, the
// open flags, owners and modes, a set of signals. On POSIX systems they are the
// system's own; on Windows, where the C library has only some of them (and a
// 16-bit file number), the backend defines them with the same names and
// meanings, so the layer's procedures read the same on both.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#if defined(_WIN32)

namespace bulletix::os {
struct FileStatus {
  mode_t st_mode = 0;
  std::int64_t st_size = 0;
  std::uint64_t st_dev = 0;  // the volume's serial number
  std::uint64_t st_ino = 0;  // the file's index on the volume
  unsigned st_nlink = 0;
  unsigned st_uid = 0;  // Windows files have no POSIX owner: every file is the user's own
  unsigned st_gid = 0;
  timespec st_mtim{};
};
}  // namespace bulletix::os

using uid_t = unsigned;
using gid_t = unsigned;

// Flags the Windows C library lacks; the backend reads them. No file is a
// link or a terminal there, so the flags that guard against those change
// nothing but are kept for the callers' sake.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0x01000000
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0x02000000
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0x04000000
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x08000000
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0x10000000
#endif
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) (((mode)&S_IFMT) == S_IFLNK)
#endif
#ifndef W_OK
#define W_OK 2
#endif
#ifndef R_OK
#define R_OK 4
#endif
#ifndef X_OK
#define X_OK 1
#endif
#ifndef F_OK
#define F_OK 0
#endif
#ifndef STDIN_FILENO
#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#endif
// errno values the Windows C library has no name for; they are the backend's
// own, given to failures that only the program itself reports.
#ifndef EDQUOT
#define EDQUOT 2001
#endif
#ifndef ETXTBSY
#define ETXTBSY 2002
#endif
#ifndef ENOLCK
#define ENOLCK 2003
#endif
#ifndef ELOOP
#define ELOOP 2004
#endif
#ifndef ENXIO
#define ENXIO 2005
#endif
#ifndef ENODEV
#define ENODEV 2006
#endif
#ifndef EWOULDBLOCK
#define EWOULDBLOCK EAGAIN
#endif

namespace bulletix::os {
// The stop events of a Windows console, the only stops Windows sends a
// console program.
enum class StopEvent { kCtrlC, kCtrlBreak, kClose, kLogoff, kShutdown };
}  // namespace bulletix::os

#else

#include <unistd.h>

#include <csignal>

namespace bulletix::os {
using FileStatus = struct stat;
// A set of signals, as the backend holds, takes and adds them; the layer
// above only passes it back.
struct SignalMask {
  sigset_t set;
};
}  // namespace bulletix::os

#endif

namespace bulletix {
// An offset in a file, or its length, as the file services give them to the
// layers above.
using FileOffset = off_t;
}  // namespace bulletix
