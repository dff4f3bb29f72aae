/*
 * Wraps the system calls for files, locks, signals and the process. The counted wrappers ask
 * FileOperationMayProceed first, so an armed test fault looks like a refusal by the system, with
 * errno set; the Raw functions skip that question, and several wrappers pass their work on to
 * them. Callers read the reason of a failure from errno, which is why it is saved around clean-up
 * and hooks. Calls that a signal can cut short are repeated on EINTR, and successful changes of
 * names are passed to the notices in processState.
 */
#include "os/os_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/fault_injector.h"
#include "os/process_state.h"

namespace bulletix::os {

namespace {

// An unset notice is skipped. The wrappers call these three after the system call has succeeded,
// so a failed call announces nothing.
void NoteNameMade(const std::string& path) {
  if (auto made = processState.nameNotices.made) made(path);
}

void NoteNameGone(const std::string& path) {
  if (auto gone = processState.nameNotices.gone) gone(path);
}

void NoteNameMoved(const std::string& from, const std::string& to) {
  if (auto moved = processState.nameNotices.moved) moved(from, to);
}

}  // namespace

int Open(const std::string& path, int flags, mode_t mode) {
  if (!FileOperationMayProceed()) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  // O_CREAT alone does not tell whether the file was new, so the notice also goes out for a file
  // that already existed.
  if (fd >= 0 && (flags & O_CREAT) != 0) NoteNameMade(path);
  return fd;
}

// May deliver fewer bytes than asked, and 0 at the end of the file; a caller that needs a full
// buffer has to loop.
ssize_t Read(int fd, void* buffer, std::size_t size) {
  if (!FileOperationMayProceed()) return -1;
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// Leaves the descriptor's own offset where it was, unlike Read.
ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  if (!FileOperationMayProceed()) return -1;
  ssize_t n;
  do {
    n = ::pread(fd, buffer, size, offset);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool WriteAll(int fd, const void* buffer, std::size_t size) {
  if (!FileOperationMayProceed()) return false;
  return RawWriteAll(fd, buffer, size);
}

int Close(int fd) {
  if (!FileOperationMayProceed()) {
    // The real close may overwrite errno, and the caller has to see the injected fault.
    int err = errno;
    ::close(fd);  // the descriptor is released whatever the outcome
    errno = err;
    return -1;
  }
  // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
  // a file that has since been given the same number.
  return ::close(fd);
}

int Fstat(int fd, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return ::fstat(fd, info);
}

int Stat(const std::string& path, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return ::stat(path.c_str(), info);
}

int Lstat(const std::string& path, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return ::lstat(path.c_str(), info);
}

// Swaps two existing names in one step, so neither is missing at any moment.
int ExchangeNames(const std::string& a, const std::string& b) {
  if (!FileOperationMayProceed()) return -1;
  int rc = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  int err = errno;
  // A kernel without the call and a file system without the flag then look alike: CauseOfErrno
  // turns EINVAL into kUnsupported, but ENOSYS into kOtherSystemError.
  if (rc != 0 && err == ENOSYS) err = EINVAL;
  if (rc == 0) RunAfterRenameHook(b.c_str());
  errno = err;
  return rc;
}

int TouchTimes(int fd) {
  if (!FileOperationMayProceed()) return -1;
  // Null times set both the access and the modification time to now.
  return ::futimens(fd, nullptr);
}

int Access(const std::string& path, int mode) {
  if (!FileOperationMayProceed()) return -1;
  // AT_EACCESS judges by the effective user and group, as a real open would; plain access() judges
  // by the real ones.
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS);
}

int Truncate(int fd, off_t length) {
  if (!FileOperationMayProceed()) return -1;
  return RawTruncate(fd, length);
}

// Returns the file's size, and leaves the offset at the end as a side effect.
off_t SeekEnd(int fd) {
  if (!FileOperationMayProceed()) return -1;
  return ::lseek(fd, 0, SEEK_END);
}

int Unlink(const std::string& path) {
  if (!FileOperationMayProceed()) return -1;
  int rc = ::unlink(path.c_str());
  if (rc == 0) NoteNameGone(path);
  return rc;
}

int Rename(const std::string& from, const std::string& to) {
  if (!FileOperationMayProceed()) return -1;
  int rc = ::rename(from.c_str(), to.c_str());
  // The notice and the hook may change errno, so the rename's own value is put back before
  // returning.
  int err = errno;
  if (rc == 0) NoteNameMoved(from, to);
  RunAfterRenameHook(to.c_str());
  errno = err;
  return rc;
}

int Fsync(int fd) {
  if (!FileOperationMayProceed()) return -1;
  return RawFsync(fd);
}

// Asks the kernel to begin writing the range's dirty pages and reports no result. It gives no
// durability; that still takes Fsync.
void StartWriteback(int fd, off_t offset, off_t length) {
#if defined(__linux__)
  ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)length;
#endif
}

int Fchmod(int fd, mode_t mode) {
  if (!FileOperationMayProceed()) return -1;
  return ::fchmod(fd, mode);
}
int Fchown(int fd, uid_t owner, gid_t group) {
  if (!FileOperationMayProceed()) return -1;
  return ::fchown(fd, owner, group);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (!FileOperationMayProceed()) return -1;
  int rc = RawRenameNoReplace(from.c_str(), to.c_str());
  if (rc == 0) NoteNameMoved(from, to);
  return rc;
}

DirectoryStream OpenDirectory(const std::string& path) {
  DirectoryStream stream;
  // Counted before the fault check, so a listing whose open fails is counted too.
  CountDirectoryListing();
  if (FileOperationMayProceed()) stream.dir = ::opendir(path.c_str());
  return stream;
}

const char* ReadDirectory(DirectoryStream& stream) {
  // Just the first read of a stream counts as a file operation, so the operation numbers a test
  // arms do not depend on how many entries a directory holds.
  if (!stream.read) {
    stream.read = true;
    if (!FileOperationMayProceed()) return nullptr;
  }
  // readdir returns null both at the end and on an error; errno still 0 afterwards means the end.
  // The name returned is valid until the next read or the close of the stream.
  errno = 0;
  const dirent* entry = ::readdir(static_cast<DIR*>(stream.dir));
  return entry != nullptr ? entry->d_name : nullptr;
}

// Clearing the pointer makes a second call harmless.
void CloseDirectory(DirectoryStream& stream) {
  if (stream.dir != nullptr) ::closedir(static_cast<DIR*>(stream.dir));
  stream.dir = nullptr;
}

// The free bytes are units times unitSize: 1000 units of 4096 make 4,096,000. Both outputs stay
// untouched on failure.
int AvailableSpace(const std::string& path, std::uint64_t& units, std::uint64_t& unitSize) {
  if (!FileOperationMayProceed()) return -1;
  struct statvfs info {};
  int rc;
  do {
    rc = ::statvfs(path.c_str(), &info);
  } while (rc < 0 && errno == EINTR);
  if (rc != 0) return rc;
  // f_bavail counts fragments of f_frsize bytes; old file systems leave it 0.
  units = info.f_bavail;
  unitSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  return 0;
}

// The target is not null-terminated and is cut without an error when too long, so a result equal
// to `size` may be incomplete.
ssize_t ReadLink(const std::string& path, char* buffer, std::size_t size) {
  if (!FileOperationMayProceed()) return -1;
  return ::readlink(path.c_str(), buffer, size);
}

namespace {

// A lock of `type` over the whole file, asked with the fcntl command `command`
// (and asked again when a signal cuts the call short).
int WholeFileLock(int fd, int command, short type, struct flock& lock) {
  // Zeroing also clears l_pid, which the open-file lock commands require to be 0.
  lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file
  int rc;
  do {
    rc = ::fcntl(fd, command, &lock);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

// Such a lock belongs to the open file and not to the process: duplicates of the descriptor share
// it, and closing a separately opened descriptor of the same file does not drop it. It never
// waits; a held lock gives EAGAIN.
int LockOpenFile(int fd, short type) {
  if (!FileOperationMayProceed()) return -1;
  struct flock lock {};
  int rc = WholeFileLock(fd, F_OFD_SETLK, type, lock);
  if (rc < 0 && errno == EINVAL) {
    // A kernel without locks of open files: flock's are of the open file too.
    do {
      rc = ::flock(fd, (type == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 && errno == EWOULDBLOCK) errno = EAGAIN;
  }
  return rc;
}

}  // namespace

// This one belongs to the process, which loses it as soon as it closes any descriptor of the same
// file.
int TryReadLockWholeFile(int fd) {
  if (!FileOperationMayProceed()) return -1;
  struct flock lock {};
  return WholeFileLock(fd, F_SETLK, F_RDLCK, lock);
}

int TryLockOpenFile(int fd) { return LockOpenFile(fd, F_WRLCK); }

// Asks which lock would keep a write lock out, without taking one. The kernel reports pid -1 for
// locks of open files, so a holder that used TryLockOpenFile yields -1 here, as no holder does.
long LockHolder(int fd) {
  struct flock lock {};
  int rc = WholeFileLock(fd, F_GETLK, F_WRLCK, lock);
  if (rc != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return -1;
  return lock.l_pid;
}

// The kernel's short name of the process, "bash\n" trimmed to "bash". Empty when the process has
// ended or its entry cannot be read.
std::string ProcessName(long pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/comm";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char name[64];
  ssize_t n;
  do {
    n = ::read(fd, name, sizeof name);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return {};
  std::string text(name, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text;
}

int TryShareLockOpenFile(int fd) { return LockOpenFile(fd, F_RDLCK); }

int TakeWriteLease(int fd) {
  if (!FileOperationMayProceed()) return -1;
  // Another program's open of the file while the lease is held tells the
  // holder with a signal, SIGIO unless one is set: a stop signal here. It is
  // SIGURG, which nothing takes and no process is ended by; the holder looks
  // at the file and lets the lease go without being told.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return -1;
  // Granted just while nobody else has the file open; otherwise it fails with EAGAIN.
  return ::fcntl(fd, F_SETLEASE, F_WRLCK);
}

int TakeReadLease(int fd) {
  if (!FileOperationMayProceed()) return -1;
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return -1;  // as for the write lease
  // Needs a descriptor opened read-only, and fails with EAGAIN while the file is open for writing.
  return ::fcntl(fd, F_SETLEASE, F_RDLCK);
}

void ReleaseLease(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

int Duplicate(int fd) {
  if (!FileOperationMayProceed()) return -1;
  // Unlike dup, this keeps close-on-exec on the copy, which shares its offset and open-file locks
  // with `fd`.
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

}  // namespace bulletix::os

namespace bulletix::os {
void Discard(int fd) { ::close(fd); }

uid_t EffectiveUser() { return ::geteuid(); }

// Has to run before other files are opened: a file that received descriptor 1 or 2 would take in
// whatever the program prints. Going upwards from 0 keeps each closed descriptor the lowest free
// one at its turn.
void OpenNullOnClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is this one. Where /dev/null
    // cannot be written (a sandbox), a descriptor that refuses every write
    // holds the place just as well.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) opened = ::open("/dev/null", O_RDONLY);
    if (opened < 0) opened = ::open("/", O_RDONLY | O_DIRECTORY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

int RawTruncate(int fd, off_t length) {
  int rc;
  do {
    rc = ::ftruncate(fd, length);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

int RawFsync(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

int RawUnlink(const char* path) { return ::unlink(path); }

int RawRenameNoReplace(const char* from, const char* to) {
  int rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  // link fails with EEXIST when `to` exists, which keeps the promise not to replace. For a moment
  // both names lead to the file.
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the flag: a hard link cannot replace either.
    rc = ::link(from, to);
    if (rc == 0) ::unlink(from);
  }
  return rc;
}

// Makes names created or renamed in the directory durable, which syncing the file alone does not
// ensure.
int RawSyncDirectory(const char* directory) {
  int fd;
  do {
    fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int rc = RawFsync(fd);
  int err = errno;
  ::close(fd);
  // EINVAL means that the file system cannot sync a directory, and it counts as success.
  if (rc != 0 && err == EINVAL) return 0;
  errno = err;
  return rc;
}

void RawClose(int fd) { ::close(fd); }

void Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  // 1500 becomes 1 second and 500,000,000 nanoseconds. nanosleep writes the remainder back into
  // `left`, so a signal does not lengthen or shorten the wait.
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) != nullptr ? std::string(resolved) : std::string();
}

// Returns the error number itself, 0 when access is granted.
int AccessError(const std::string& path, int mode) { return Access(path, mode) == 0 ? 0 : errno; }

// Continues after partial writes: of 100 bytes, 60 may go first and then 40. On failure some bytes
// may already be written. Size 0 succeeds without a call.
bool RawWriteAll(int fd, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // a write that makes no progress is a full disk
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteStandardStream(int fd, const void* buffer, std::size_t size) { return RawWriteAll(fd, buffer, size); }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

// A terminal takes the sequences as it is: there is no mode to change.
bool StartTerminalSequences(int /*fd*/) { return true; }
void EndTerminalSequences() {}

ssize_t RawRead(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int OpenTerminalForReading() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string ExecutablePath() {
  char path[PATH_MAX];
  ssize_t length = ReadLink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

// Skips exit handlers, static destructors and the flushing of stdio buffers, all of which Exit
// runs.
void ExitAtOnce(int status) { ::_exit(status); }

void Exit(int status) { std::exit(status); }

void KillSelf() {
  ::raise(SIGKILL);
  ::_exit(137);  // never reached: SIGKILL cannot be caught
}

bool LocaleIsUtf8() {
  // A program starts in the "C" locale, so the environment's one must be set before the codeset is
  // asked for.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Leaves out argv[0] and takes the bytes as they are, without checking that they are UTF-8.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

bool LocalTimeNow(std::tm& local) {
  std::time_t now = std::time(nullptr);
  return ::localtime_r(&now, &local) != nullptr;
}

SignalMask EmptySignalMask() {
  SignalMask mask;
  sigemptyset(&mask.set);
  return mask;
}

void AddSignal(SignalMask& mask, int signal) { sigaddset(&mask.set, signal); }

bool HasSignal(const SignalMask& mask, int signal) { return sigismember(&mask.set, signal) == 1; }

// A function because the C library works out SIGRTMIN at run time, keeping the first real-time
// signals for itself.
int FirstRealTimeSignal() { return SIGRTMIN; }
int LastRealTimeSignal() { return SIGRTMAX; }

void TakeSignal(int signal, void (*handler)(int), const SignalMask& heldMeanwhile) {
  // Without SA_RESTART a handled signal makes blocking calls return EINTR, hence the loops around
  // them.
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = heldMeanwhile.set;
  ::sigaction(signal, &action, nullptr);
}

void IgnoreSignal(int signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signal, &ignore, nullptr);
}

// Adds to the signals already held and returns the earlier mask; handing that to SetHeldSignals
// undoes just this step, so such pairs can nest.
SignalMask HoldSignals(const SignalMask& more) {
  SignalMask before{};
  ::sigprocmask(SIG_BLOCK, &more.set, &before.set);
  return before;
}

// Replaces the whole mask. A pending signal it releases is taken before the call returns.
void SetHeldSignals(const SignalMask& held) { ::sigprocmask(SIG_SETMASK, &held.set, nullptr); }

void RaiseSignal(int signal) { ::raise(signal); }
}  // namespace bulletix::os
