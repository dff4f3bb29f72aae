// The one place where the program calls the operating system: its file
// services, the process, the signals, the clock and the locale. Each file call
// returns its result as the host does (-1 and errno on failure) and
// retries a call interrupted by a signal. In test builds every call first asks
// the fault injector, so a test can make the Nth file operation of a run fail.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "os/os_types.h"

namespace bulletix::os {

int Open(const std::string& path, int flags, mode_t mode = 0666);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
// Writes all of `size` bytes, or fails.
bool WriteAll(int fd, const void* buffer, std::size_t size);
int Close(int fd);
int Fstat(int fd, FileStatus* info);
int Stat(const std::string& path, FileStatus* info);
int Lstat(const std::string& path, FileStatus* info);
// Like access(2) with the effective user and group (W_OK: may this process
// write there?).
int Access(const std::string& path, int mode);
int Truncate(int fd, off_t length);
off_t SeekEnd(int fd);
int Unlink(const std::string& path);
int Rename(const std::string& from, const std::string& to);
int Fsync(int fd);
// Starts writing to the disk the file's bytes in [offset, offset + length)
// and returns without waiting for it: a hint, so that the disk's work goes on
// while the program makes the rest of the file (Linux; nothing elsewhere).
// It never fails, and the fault injector leaves it alone.
void StartWriteback(int fd, off_t offset, off_t length);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
// Renames only when `to` does not exist (EEXIST otherwise), in one step.
int RenameNoReplace(const std::string& from, const std::string& to);
// Swaps the files of two names in one step: -1 with EINVAL where the file
// system cannot.
int ExchangeNames(const std::string& a, const std::string& b);
// Sets the file's times of access and change to now.
int TouchTimes(int fd);

// A directory being listed. The fault injector sees the first read of each
// listing only: that reaches every caller's handling of a failed read without
// counting one operation per entry of a large directory.
struct DirectoryStream {
  void* dir = nullptr;  // the host's listing
  bool read = false;    // the first entry has been asked for
};
// dir is nullptr when the directory cannot be opened (errno says why).
DirectoryStream OpenDirectory(const std::string& path);
// Returns the next entry name, or nullptr at the end (errno 0) or on an error.
const char* ReadDirectory(DirectoryStream& stream);
void CloseDirectory(DirectoryStream& stream);
// The space of the file system that holds `path` that this user may fill:
// `units` of `unitSize` bytes each.
int AvailableSpace(const std::string& path, std::uint64_t& units, std::uint64_t& unitSize);
// Like readlink(2): the length of the link's text, which is not terminated.
ssize_t ReadLink(const std::string& path, char* buffer, std::size_t size);
// Takes a read lock of the whole file without waiting, held by the process
// (as a host program's record locks are): -1 with EACCES or EAGAIN when
// another process holds a write lock on any part of it. It goes with the close.
int TryReadLockWholeFile(int fd);
// Takes a write lock on the whole file without waiting, held by the open file
// (not the process): it stays while any descriptor of that open file is open,
// and goes with the last close or with the process. -1 with EAGAIN when
// another open file holds a lock on it.
int TryLockOpenFile(int fd);
// Takes a read lock of the same kind: it fails while another holds a write lock.
int TryShareLockOpenFile(int fd);
// The process that holds a lock on the file that keeps a write lock on its
// whole length from being taken: its id, or -1 when none does or the system
// does not say (a lock of an open file, or of flock, names no process).
long LockHolder(int fd);
// The name the system gives the running process `pid` (/proc/PID/comm);
// empty when it does not tell.
std::string ProcessName(long pid);
// Takes a write lease on the open file: it succeeds only while no other
// descriptor anywhere has the file open (EAGAIN otherwise). Another
// program's open while it is held waits for it, and sends the holder a signal
// that ends nothing. Released by ReleaseLease or the close.
int TakeWriteLease(int fd);
// Takes a read lease on the file open for reading: it succeeds only while no
// descriptor anywhere has the file open for writing (EAGAIN otherwise), as an
// editor that rewrites the file in place has it between its cut and its
// write. Held and released as a write lease.
int TakeReadLease(int fd);
void ReleaseLease(int fd);
// A second descriptor of the same open file (close-on-exec).
int Duplicate(int fd);

}  // namespace bulletix::os

namespace bulletix::os {
// Releases a descriptor after a failure, when there is nothing left to check.
void Discard(int fd);
// The user the program runs as, for the owner of files and links.
uid_t EffectiveUser();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens can take the place of a standard stream.
void OpenNullOnClosedStandardStreams();

// Signal-safe forms of the calls a signal handler makes as the run ends: they
// take C strings, never allocate and never ask the fault injector.
int RawTruncate(int fd, off_t length);
int RawFsync(int fd);
int RawUnlink(const char* path);
// RenameNoReplace's signal-safe form.
int RawRenameNoReplace(const char* from, const char* to);
// Writes the directory to the disk, in a signal handler too: 0, or -1 and
// errno (a file system that cannot sync a directory, and Windows, which has
// no way to, count as done).
int RawSyncDirectory(const char* directory);
void RawClose(int fd);
// Sleeps for the time given, through signals that the run survives. It is no
// file operation, so the fault injector does not count it.
void Sleep(int milliseconds);

// What the process itself is asked: its environment, its current directory,
// a path with its links resolved, a directory's access for this user, and the
// write loop that the standard streams share with WriteAll.

// The value of the environment variable `name`, or nullptr when it is unset.
const char* EnvironmentValue(const char* name);
// The host path of the current directory; empty when it cannot be told.
std::string CurrentDirectory();
// The absolute path of an existing `path` with every link and "." or ".."
// resolved; empty when it cannot be resolved.
std::string RealPath(const char* path);
// Access (above) with the errno of a refusal as its answer: 0 when allowed.
int AccessError(const std::string& path, int mode);
// Writes all of `size` bytes to `fd`, as WriteAll does, without asking the
// fault injector: for the standard streams, which are no file operation.
bool RawWriteAll(int fd, const void* buffer, std::size_t size);
// Writes all of `size` bytes to the standard stream `fd`, as RawWriteAll
// does; a Windows console gets the text as UTF-16 (UTF-8, or code page 437
// where it is not UTF-8), so its glyphs show whatever the console's code page.
bool WriteStandardStream(int fd, const void* buffer, std::size_t size);
// True when `fd` is a terminal.
bool IsTerminal(int fd);
// Readies the terminal `fd` for control sequences: true when it takes them
// (a POSIX terminal as it is; a Windows console once its virtual-terminal
// processing is on), false for a Windows console that refuses to (one older
// than Windows 10). EndTerminalSequences gives the console the mode it had;
// it may be called from a stop handler, on any thread.
bool StartTerminalSequences(int fd);
void EndTerminalSequences();
// Reads from `fd` as Read does, without asking the fault injector: for the
// standard streams and the terminal.
ssize_t RawRead(int fd, void* buffer, std::size_t size);
// Opens the controlling terminal for reading: a descriptor, or -1.
int OpenTerminalForReading();
// The path of the running program itself; empty when it cannot be told.
std::string ExecutablePath();
// Ends the process at once with `status`, as _exit(2) does: no handler or
// buffer of the C library runs.
[[noreturn]] void ExitAtOnce(int status);
// Ends the process as a kill does, with no clean-up at all (a test's crash).
[[noreturn]] void KillSelf();
// Ends the process with `status` as exit(3) does: the C library's handlers
// and buffers run first.
[[noreturn]] void Exit(int status);

// True when the locale of the environment (LC_CTYPE) writes its characters
// in UTF-8. Windows answers false: a file or pipe gets the code page 437
// bytes themselves (its console is told the text as UTF-16).
bool LocaleIsUtf8();
// The program's arguments, its name not among them, in UTF-8: argv as it is
// on POSIX; on Windows the command line as the system keeps it (UTF-16),
// split as the C run-time splits it, for argv holds the ANSI code page there.
std::vector<std::string> Utf8Arguments(int argc, const char* const* argv);
// The local time now, in the environment's time zone: false when the
// system cannot turn its clock into a date.
bool LocalTimeNow(std::tm& local);
}  // namespace bulletix::os

#if !defined(_WIN32)
namespace bulletix::os {
// The signals. A set of them, made empty and added to; the real-time
// signals a program may take are [FirstRealTimeSignal, LastRealTimeSignal]
// (the C library keeps those below for itself).
SignalMask EmptySignalMask();
void AddSignal(SignalMask& mask, int signal);
bool HasSignal(const SignalMask& mask, int signal);
int FirstRealTimeSignal();
int LastRealTimeSignal();
// `signal` runs `handler`, with the signals of `heldMeanwhile` held back
// while it runs; or is ignored.
void TakeSignal(int signal, void (*handler)(int), const SignalMask& heldMeanwhile);
void IgnoreSignal(int signal);
// Holds back the signals of `more` besides those held already, and returns
// those held before; SetHeldSignals gives them back, and a signal that came
// meanwhile is delivered then.
SignalMask HoldSignals(const SignalMask& more);
void SetHeldSignals(const SignalMask& held);
// Sends `signal` to the process itself.
void RaiseSignal(int signal);
}  // namespace bulletix::os
#endif

#if defined(_WIN32)
namespace bulletix::os {
// The drives Windows has, a bit for each letter (1 for A:).
std::uint32_t ExistingDrives();
// The Windows console itself, where the report is drawn in the console's own
// PC attributes and its text goes as UTF-16, whatever the code page.
bool IsNativeConsole(int fd);
std::uint16_t NativeConsoleAttribute(int fd);
void SetNativeConsoleAttribute(int fd, std::uint16_t attribute);
bool WriteNativeConsole(int fd, const std::string& utf8);
void ClearNativeConsole(int fd);

// A drive with no disk in it is an error of the call, never a dialog box.
void RefuseErrorDialogs();
// The console's stop events go to `handler`, which Windows calls on a thread
// of its own; other events are left to the system. The thread that calls
// this is the run's: SuspendRunThread stops it where it is, as a signal would
// interrupt it, and ResumeRunThread lets it go on.
void TakeStopEvents(bool (*handler)(StopEvent event));
void SuspendRunThread();
void ResumeRunThread();
// Runs `task` on a thread of its own and waits for it to end.
void RunOnOwnThread(void (*task)());
}  // namespace bulletix::os
#endif
