#include "files/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "dos/machine.h"
#include "files/io_failure.h"
#include "files/open_file.h"
#include "files/rollback.h"
#include "files/stop_hold.h"
#include "os/os_calls.h"

namespace bulletix {

namespace {

constexpr int kLockPollMilliseconds = 100;

bool StatExisting(std::string_view name, os::FileStatus& info) {
  std::string hostPath;
  if (ResolveHostPath(BoundedText(name, kMaxFileNameLength), PathIntent::kExisting, hostPath)) return false;
  return os::Stat(hostPath, &info) == 0;
}

// The file an erase of the name reaches: 0 and its host path in `target`
// (empty when it leads nowhere, a link to nothing), or the DOS error; a
// directory is access denied, and so is anything else but a regular file when
// `onlyRegular` is set.
Failure FileToErase(std::string_view name, bool onlyRegular, std::string& target) {
  Failure error = ResolveForWriting(name, PathIntent::kExisting, target);
  if (error) return error;
  os::FileStatus info{};
  if (os::Lstat(target, &info) != 0) {
    target.clear();
    return LastSystemCause() == Cause::kNoSuchFile ? Failure() : LastSystemFailure(HostCallKind::kOther);
  }
  if (S_ISDIR(info.st_mode)) return FailWith(kAccessDenied, Cause::kIsDirectory);
  if (onlyRegular && !S_ISREG(info.st_mode)) return FailWith(kAccessDenied, Cause::kNotRegularFile);
  return kDosOk;
}

std::string SetAsideName(const std::string& target) {
  return JoinHostPath(ParentDirectory(target), "." + LastStep(target) + ".empty");
}

std::int64_t SizeOf(int fd) {
  os::FileStatus info{};
  return os::Fstat(fd, &info) == 0 ? info.st_size : -1;
}

// Writes the bytes of the open file `fd` into a new file `hostPath`: what an
// editor wrote into a file in the moment after it was found empty.
void SaveContent(int fd, const std::string& hostPath) {
  int out = os::Open(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (out < 0) return;
  char chunk[64 * 1024];
  off_t offset = 0;
  for (ssize_t n; (n = os::ReadAt(fd, chunk, sizeof chunk, offset)) > 0; offset += n) {
    if (!os::WriteAll(out, chunk, static_cast<std::size_t>(n))) break;
  }
  os::Fsync(out);
  os::Close(out);
}

}  // namespace

FileLength TryFileLength(std::string_view name) {
  FileLength length;
  std::string hostPath;
  length.error = ResolveHostPath(BoundedText(name, kMaxFileNameLength), PathIntent::kExisting, hostPath);
  if (length.error) return length;
  // The length decides what is done with the file: it is read by the rule of
  // every read, through trusted links only.
  std::string target;
  length.error = FollowTrustedLinks(hostPath, target);
  if (length.error) return length;
  os::FileStatus info{};
  if (os::Stat(target, &info) != 0) {
    length.error = LastSystemFailure(HostCallKind::kOpen);
  } else if (!S_ISREG(info.st_mode)) {
    length.error = FailWith(kAccessDenied, S_ISDIR(info.st_mode) ? Cause::kIsDirectory : Cause::kNotRegularFile);
  } else {
    length.bytes = info.st_size;
  }
  return length;
}

FileIdentity IdentityOfOpenFile(const TextFile& file) {
  os::FileStatus info{};
  if (file.fd < 0 || os::Fstat(file.fd, &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

std::int64_t LengthOfOpenFile(const TextFile& file) { return file.fd < 0 ? -1 : SizeOf(file.fd); }

std::uint64_t NamesOfOpenFile(const TextFile& file) {
  os::FileStatus info{};
  if (file.fd < 0 || os::Fstat(file.fd, &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_nlink);
}

FileIdentity IdentityOfHostPath(const std::string& hostPath) {
  os::FileStatus info{};
  if (os::Stat(hostPath, &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

bool IsDirectory(const std::string& hostPath) {
  os::FileStatus info{};
  return os::Stat(hostPath, &info) == 0 && S_ISDIR(info.st_mode);
}

bool MayWriteIn(const std::string& directory, Failure& refusal) {
  int cause = os::AccessError(directory, W_OK);
  if (cause == 0) return true;
  refusal = SystemFailure(cause, HostCallKind::kOpen);
  return false;
}

FileIdentity IdentityOfName(std::string_view name) {
  os::FileStatus info{};
  if (!StatExisting(name, info)) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

unsigned LinkCountOfName(std::string_view name) {
  os::FileStatus info{};
  if (!StatExisting(name, info) || !S_ISREG(info.st_mode)) return 0;
  return static_cast<unsigned>(info.st_nlink);
}

bool AreSameFile(std::string_view nameA, std::string_view nameB) {
  FileIdentity a = IdentityOfName(nameA);
  return a.exists && a == IdentityOfName(nameB);
}

namespace {

Failure TryErase(std::string_view name) {
  std::string target;
  Failure error = FileToErase(name, false, target);
  if (error || target.empty()) return error;
  if (os::Unlink(target) != 0) return LastSystemFailure(HostCallKind::kOther);
  return kDosOk;
}

}  // namespace

void EraseFile(std::string_view name, IoSite site) {
  if (Failure error = TryErase(name)) FailIo(error, site, name);
}

namespace {

// What the clean-up does with the news file it has set aside and opened
// (`fd`, or -1 with the open's failure in `openFailure`): removes it when it is
// empty and no other program has it open, and otherwise puts it back.
Failure EraseSetAsideIfEmpty(const std::string& target, const std::string& aside, int fd, const Failure& openFailure) {
  if (fd < 0) {
    // Another run's start-up found it aside in that moment and did what this
    // run does with it: removed it empty, or put it back.
    if (openFailure.cause == Cause::kNoSuchFile) return kDosOk;
    os::RenameNoReplace(aside, target);
    return openFailure;
  }
  // A write lease is given only while no other program has the file open:
  // one that has (an editor about to write into it) gets it back as it is.
  // Where leases cannot be had (another user's file), the look alone decides.
  bool alone = os::TakeWriteLease(fd) == 0;
  bool inUse = !alone && (LastSystemCause() == Cause::kLocked || LastSystemCause() == Cause::kBusy);
  Failure error;
  if (!inUse && SizeOf(fd) == 0) {
    if (os::Unlink(aside) != 0) {
      // What cannot be erased (a read-only file, on Windows) goes back under
      // its name.
      error = LastSystemFailure(HostCallKind::kOther);
      os::RenameNoReplace(aside, target);
    }
    // An editor that wrote into the file itself in the moment before the
    // unlink: its text is saved under the name again.
    if (!error && SizeOf(fd) > 0) SaveContent(fd, target);
    if (alone) os::ReleaseLease(fd);
  } else if (os::RenameNoReplace(aside, target) != 0) {
    if (LastSystemCause() != Cause::kExists) {
      error = LastSystemFailure(HostCallKind::kOther);
    } else if (SizeOf(fd) == 0) {
      // The name is taken by a newer save, so the empty file aside is no
      // longer the news file for anyone: it goes.
      os::Unlink(aside);
    }
    // Otherwise both stay, the older one aside for the next run
    // (RestoreFileSetAside) or the sysop.
  }
  return error;
}

}  // namespace

Failure TryEraseIfEmpty(std::string_view name) {
  std::string target;
  Failure error = FileToErase(name, true, target);
  if (error || target.empty()) return error;
  // Aside, the file is out of reach of an editor that saves it by its name
  // (a new file in its place), and what is looked at is what is removed. A
  // stop while it is aside puts it back (PutBackSetAside): the set-aside and
  // its end are each one step for the stop signals.
  std::string aside = SetAsideName(target);
  if (!NameSetAside(aside, target)) return FailWith(kPathNotFound, Cause::kNameTooLong);
  HeldStopSignals held = HoldStopSignals();
  bool setAside = os::Rename(target, aside) == 0;
  Failure renameFailure = setAside ? Failure() : LastSystemFailure(HostCallKind::kOther);
  if (setAside) MarkSetAside();
  ReleaseStopSignals(held);
  if (!setAside) {
    ForgetSetAside();
    return renameFailure.cause == Cause::kNoSuchFile ? Failure() : renameFailure;
  }
  int fd = os::Open(aside, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  Failure openFailure = fd < 0 ? LastSystemFailure(HostCallKind::kOpen) : Failure();
  held = HoldStopSignals();
  error = EraseSetAsideIfEmpty(target, aside, fd, openFailure);
  ForgetSetAside();
  ReleaseStopSignals(held);
  if (fd >= 0) os::Discard(fd);
  return error;
}

bool RestoreFileSetAside(std::string_view name) {
  std::string target;
  if (ResolveForWriting(name, PathIntent::kCreate, target)) return true;
  std::string aside = SetAsideName(target);
  int fd = os::Open(aside, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return true;  // nothing aside (or nothing of this program's)
  std::int64_t size = SizeOf(fd);
  os::Discard(fd);
  // An empty one goes; one that cannot (read-only, on Windows) goes back.
  if (size == 0 && (os::Unlink(aside) == 0 || LastSystemCause() == Cause::kNoSuchFile)) return true;
  return os::RenameNoReplace(aside, target) == 0;
}

Failure TryCutBack(TextFile& file, off_t length) {
  os::FileStatus info{};
  if (os::Fstat(file.fd, &info) != 0) return LastSystemFailure(HostCallKind::kWrite);
  if (info.st_size <= length) return kDosOk;
  if (os::Truncate(file.fd, length) != 0 || os::Fsync(file.fd) != 0) return LastSystemFailure(HostCallKind::kWrite);
  return kDosOk;
}

namespace {

// What the run says when the lock stayed taken: the process that holds it
// where the system names one, else another run (whose lock, of its open
// file, names no process).
Failure LockTakenTooLong(int fd) {
  long holder = os::LockHolder(fd);
  if (holder <= 0) return FailWith(kAccessDenied, Cause::kMaintenanceBusy);
  std::string name = os::ProcessName(holder);
  return FailWith(kAccessDenied, Cause::kMaintenanceBusy,
                  "process " + std::to_string(holder) + (name.empty() ? "" : " (" + name + ")") + " holds it");
}

#if !defined(_WIN32)
std::string MaintenanceLockFile(const TextFile& archive) {
  return JoinHostPath(ParentDirectory(archive.hostPath), "." + LastStep(archive.hostPath) + ".lock");
}

// The lock file as it stands, in `fd`, for the caller to lock; or, when there
// is none, a new one that this run has made and locked already and keeps
// (fd is then -1). A new one is made under a temporary name, given its owner
// and mode there, and moved to its name only if that is still free, so it is
// never seen half made: only the archive's writers may open it (its owner,
// and its group when the archive is group writable; never others), and no
// one else can take its lock. A link, or anything but a regular file, at its
// name is refused.
Failure OpenOrMakeLockFile(const std::string& lockPath, const TextFile& archive, int& fd) {
  for (;;) {
    fd = os::Open(lockPath, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
      os::FileStatus info{};
      if (os::Fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return kDosOk;
      os::Close(fd);
      fd = -1;
      return FailWith(kAccessDenied, Cause::kNotRegularFile);
    }
    if (LastSystemCause() == Cause::kTooManyLinks) return FailWith(kAccessDenied, Cause::kNotRegularFile);
    if (LastSystemCause() != Cause::kNoSuchFile) return LastSystemFailure(HostCallKind::kOpen);

    os::FileStatus archiveInfo{};
    if (os::Fstat(archive.fd, &archiveInfo) != 0) return LastSystemFailure(HostCallKind::kOpen);
    std::string temporary = TemporaryBeside(lockPath);
    int slot = -1;
    int made = -1;
    if (Failure error = CreateRegisteredTemporary(temporary, made, slot)) return error;
    mode_t mode = 0600 | ((archiveInfo.st_mode & S_IWGRP) != 0 ? 0060 : 0);
    if (Failure error = TakeOwnerAndMode(made, archiveInfo.st_uid, archiveInfo.st_gid, mode)) {
      os::Close(made);
      return error;  // the ending removes the temporary
    }
    // In one step with the stop signals held: the name taken, and the lock
    // kept for the ending to remove.
    HeldStopSignals held = HoldStopSignals();
    bool placed = os::RenameNoReplace(temporary, lockPath) == 0;
    Failure error = placed ? Failure() : LastSystemFailure(HostCallKind::kOther);
    if (placed) {
      ForgetTemporary(slot);
      KeepMaintenanceLock(made, lockPath);
    }
    ReleaseStopSignals(held);
    if (placed) return kDosOk;
    os::Close(made);
    if (error.cause != Cause::kExists) return error;  // the ending removes the temporary
    // Another run made it meanwhile: this one's goes, and that one is locked.
    if (os::Unlink(temporary) == 0 || LastSystemCause() == Cause::kNoSuchFile) ForgetTemporary(slot);
  }
}
#endif

}  // namespace

Failure LockForMaintenance(TextFile& archive, int waitMilliseconds) {
#if defined(_WIN32)
  // Windows: the lock is on a byte of the archive far past its end, which
  // reads and writes never touch (os_calls_win32.cpp).
  for (int waited = 0;; waited += kLockPollMilliseconds) {
    if (os::TryLockOpenFile(archive.fd) == 0) return kDosOk;
    if (LastSystemCause() == Cause::kNoLocks) return kDosOk;  // a file system without locks: nothing to wait for
    if (LastSystemCause() != Cause::kLocked && LastSystemCause() != Cause::kPermissionDenied)
      return LastSystemFailure(HostCallKind::kOther);
    if (waited >= waitMilliseconds) return LockTakenTooLong(archive.fd);
    WaitMilliseconds(kLockPollMilliseconds);
  }
#else
  // Elsewhere it is on a lock file beside the file the archive's name leads
  // to: anyone who may read the archive could lock the archive itself, and
  // two boards that share one archive through links meet at its real file.
  std::string lockPath = MaintenanceLockFile(archive);
  if (HoldsMaintenanceLock(lockPath)) return kDosOk;
  LetGoOfMaintenanceLock();
  for (int waited = 0;;) {
    int fd = -1;
    if (Failure error = OpenOrMakeLockFile(lockPath, archive, fd)) return error;
    if (fd < 0) return kDosOk;  // made, locked and kept
    // The holder removes the file before it lets go: the lock counts only
    // while the name still leads to the file locked. Taken, it is kept for
    // the ending in the same step.
    HeldStopSignals held = HoldStopSignals();
    // A file system without locks: no wait.
    bool locked = os::TryLockOpenFile(fd) == 0 || LastSystemCause() == Cause::kNoLocks;
    Failure error = locked ? Failure() : LastSystemFailure(HostCallKind::kOther);
    int named = locked ? NamesOpenFile(lockPath, fd) : 0;
    if (named < 0) error = LastSystemFailure(HostCallKind::kOther);
    if (named == 1) KeepMaintenanceLock(fd, lockPath);
    ReleaseStopSignals(held);
    if (named == 1) return kDosOk;
    if (locked && named == 0) {
      os::Close(fd);
      continue;
    }
    if (locked || (error.cause != Cause::kLocked && error.cause != Cause::kPermissionDenied)) {
      os::Close(fd);
      return error;
    }
    if (waited >= waitMilliseconds) {
      Failure tooLong = LockTakenTooLong(fd);
      os::Close(fd);
      return tooLong;
    }
    os::Close(fd);
    WaitMilliseconds(kLockPollMilliseconds);
    waited += kLockPollMilliseconds;
  }
#endif
}

bool StillNamedBy(const TextFile& file) { return NamesOpenFile(file.hostPath, file.fd) == 1; }

}  // namespace bulletix
