#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/host_path.h"
#include "platform/machine.h"
#include "platform/os_calls.h"
#include "platform/rollback.h"
#include "platform/signals.h"

namespace bulletix {

namespace {

// Links followed at most, as the kernel's own limit.
constexpr int kMaxLinks = 40;

bool IsTrustedLink(const std::string& link, const os::FileStatus& linkInfo) {
  if (linkInfo.st_uid == os::EffectiveUser()) return true;
  os::FileStatus directory{};
  return os::Stat(ParentDirectory(link), &directory) == 0 && linkInfo.st_uid == directory.st_uid;
}

constexpr int kTemporaryPollMilliseconds = 50;
// Each attempt removes something or waits, so this is never reached but by a
// name that is planted again as fast as it is removed.
constexpr int kTemporaryAttempts = 4 * kTemporaryWaitMilliseconds / kTemporaryPollMilliseconds;

enum class Leftover { kRemoved, kInUse, kFailed };

// Clears what stands at a temporary's name, unless another run is writing it.
Leftover ClearLeftover(const std::string& hostPath, int& error) {
  error = kDosOk;
  constexpr int kLookOnly = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = os::Open(hostPath, O_RDWR | kLookOnly);
  const bool writable = fd >= 0;
  // What cannot be opened for writing (another user's file, say) is only looked at.
  if (fd < 0 && errno != ENOENT) fd = os::Open(hostPath, O_RDONLY | kLookOnly);
  if (fd < 0) {
    if (errno == ENOENT) return Leftover::kRemoved;  // gone meanwhile
    // A link (never followed), or a file this user may not even read: not a
    // temporary of this program's runs.
    error = TryRemoveHostFile(hostPath);
    return error == kDosOk ? Leftover::kRemoved : Leftover::kFailed;
  }
  os::FileStatus info{};
  if (os::Fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error =
        S_ISDIR(info.st_mode) ? FailWithCause(kAccessDenied, EISDIR) : DosErrorFromErrno(errno, HostCallKind::kOpen);
    os::Discard(fd);
    return Leftover::kFailed;
  }
  // A run that writes its temporary holds a write lock on it until it is in
  // place. A run that clears a leftover holds it too, from the look to the
  // removal: were two to clear one leftover at once, the later one's removal
  // would take the name from the temporary a third run has made meanwhile.
  if (S_ISREG(info.st_mode) && (writable ? os::TryLockOpenFile(fd) : os::TryShareLockOpenFile(fd)) != 0 &&
      (errno == EAGAIN || errno == EACCES)) {
    os::Discard(fd);
    return Leftover::kInUse;
  }
  if (NamesOpenFile(hostPath, fd) == 1) error = TryRemoveHostFile(hostPath);
  os::Discard(fd);
  return error == kDosOk ? Leftover::kRemoved : Leftover::kFailed;
}

}  // namespace

int NamesOpenFile(const std::string& hostPath, int fd) {
  os::FileStatus named{};
  os::FileStatus open{};
  if (os::Lstat(hostPath, &named) != 0) return errno == ENOENT ? 0 : -1;
  if (os::Fstat(fd, &open) != 0) return -1;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino ? 1 : 0;
}

int TryRemoveHostFile(const std::string& hostPath) {
  if (os::Unlink(hostPath) == 0 || errno == ENOENT) return kDosOk;
  return DosErrorFromErrno(errno, HostCallKind::kOther);
}

int SetAsideHostFile(const std::string& hostPath, std::string& aside) {
  constexpr int kNames = 9;
  for (int n = 1; n <= kNames; ++n) {
    aside = hostPath + ".set-aside" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (os::RenameNoReplace(hostPath, aside) == 0) {
      int err = SyncDirectoryOf(hostPath);
      return err == 0 ? kDosOk : DosErrorFromErrno(err, HostCallKind::kWrite);
    }
    if (errno != EEXIST) return DosErrorFromErrno(errno, HostCallKind::kOther);
  }
  return kAccessDenied;
}

std::string TemporaryBeside(const std::string& target) {
  return JoinHostPath(ParentDirectory(target), "." + LastStep(target) + ".tmp");
}

int TakeOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) {
  os::FileStatus info{};
  bool known = os::Fstat(fd, &info) == 0;
  bool sameOwner = known && info.st_uid == owner && info.st_gid == group;
  if (!sameOwner && os::Fchown(fd, owner, group) != 0) os::Fchown(fd, static_cast<uid_t>(-1), group);
  // A chown takes away set-id bits, so the mode is set after it.
  if (sameOwner && (info.st_mode & 07777) == (mode & 07777)) return 0;
  return os::Fchmod(fd, mode & 07777) == 0 ? 0 : errno;
}

int SyncDirectoryOf(const std::string& hostPath) {
  int directory = os::Open(ParentDirectory(hostPath), O_RDONLY | O_DIRECTORY);
  if (directory < 0) return errno;
  int error = os::Fsync(directory) != 0 && errno != EINVAL ? errno : 0;  // some file systems cannot
  os::Discard(directory);
  return error;
}

namespace {

enum class Making { kMade, kNameTaken, kLost, kFailed };

// One attempt at making the temporary: new, locked and still under its name,
// it is this run's. A run clearing a leftover may have taken it for one in
// the moment before the lock, and then removes it: it is lost.
Making MakeAndLock(const std::string& hostPath, int& fd, int& error) {
  int created = os::Open(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (created < 0) {
    if (errno == EEXIST) return Making::kNameTaken;
    error = DosErrorFromErrno(errno, HostCallKind::kOpen);
    return Making::kFailed;
  }
  if (os::TryLockOpenFile(created) != 0 && errno != ENOLCK) {
    int err = errno;
    if (err != EAGAIN && err != EACCES) {
      os::RawUnlink(hostPath.c_str());  // what it just made goes, whatever else fails
      os::Discard(created);
      error = DosErrorFromErrno(err, HostCallKind::kOpen);
      return Making::kFailed;
    }
  } else if (int named = NamesOpenFile(hostPath, created); named == 1) {
    fd = created;
    return Making::kMade;
  } else if (named < 0) {
    int err = errno;
    os::RawUnlink(hostPath.c_str());
    os::Discard(created);
    error = DosErrorFromErrno(err, HostCallKind::kOpen);
    return Making::kFailed;
  }
  os::Discard(created);
  return Making::kLost;
}

// MakeAndLock, and for a registered temporary its slot marked made in the
// same step: a stop that comes meanwhile waits for the mark, and then finds
// the file the run's own and removes it. None of it waits.
Making MakeOnce(const std::string& hostPath, int slot, int& fd, int& error) {
  if (slot < 0) return MakeAndLock(hostPath, fd, error);
  HeldStopSignals held = HoldStopSignals();
  Making made = MakeAndLock(hostPath, fd, error);
  if (made == Making::kMade) SetTemporaryMade(slot, true);
  ReleaseStopSignals(held);
  return made;
}

}  // namespace

int CreateTemporaryFile(const std::string& hostPath, int& fd, int slot) {
  int waited = 0;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    int error = kDosOk;
    switch (MakeOnce(hostPath, slot, fd, error)) {
      case Making::kMade:
        return kDosOk;
      case Making::kFailed:
        return error;
      case Making::kLost:
        continue;
      case Making::kNameTaken:
        break;
    }
    switch (ClearLeftover(hostPath, error)) {
      case Leftover::kRemoved:
        break;
      case Leftover::kFailed:
        return error;
      case Leftover::kInUse:
        if (waited >= kTemporaryWaitMilliseconds) return FailWithCause(kAccessDenied, kCauseTemporaryBusy);
        WaitMilliseconds(kTemporaryPollMilliseconds);
        waited += kTemporaryPollMilliseconds;
        break;
    }
  }
  return FailWithCause(kAccessDenied, kCauseTemporaryBusy);
}

#if defined(_WIN32)
constexpr const char* kHostSeparators = "/\\";
#else
constexpr const char* kHostSeparators = "/";
#endif

std::string ParentDirectory(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of(kHostSeparators);
  if (slash == std::string::npos) return ".";
#if defined(_WIN32)
  if (slash == 2 && hostPath[1] == ':') return hostPath.substr(0, 3);  // the drive's root
#endif
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string LastStep(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of(kHostSeparators);
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

int OpenHostFile(const std::string& hostPath, int flags, int& fd) {
  int opened = os::Open(hostPath, flags | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return DosErrorFromErrno(errno, HostCallKind::kOpen);
  os::FileStatus info{};
  if (os::Fstat(opened, &info) != 0) {
    int err = errno;
    os::Discard(opened);
    return DosErrorFromErrno(err, HostCallKind::kOpen);
  }
  if (!S_ISREG(info.st_mode)) {
    os::Discard(opened);
    return FailWithCause(kAccessDenied, S_ISDIR(info.st_mode) ? EISDIR : kCauseNotRegularFile);
  }
  fd = opened;
  return kDosOk;
}

int FollowTrustedLinks(const std::string& hostPath, std::string& target) {
  std::string path = hostPath;
  for (int links = 0; links <= kMaxLinks; ++links) {
    os::FileStatus info{};
    if (os::Lstat(path, &info) != 0) {
      if (errno != ENOENT) return DosErrorFromErrno(errno, HostCallKind::kOpen);
      target = path;  // nothing there yet: a new file gets this name
      return kDosOk;
    }
    if (!S_ISLNK(info.st_mode)) {
      target = path;
      return kDosOk;
    }
    if (!IsTrustedLink(path, info)) return FailWithCause(kAccessDenied, kCauseUntrustedLink);
    char text[4096];
    ssize_t length = os::ReadLink(path, text, sizeof text);
    if (length < 0) return DosErrorFromErrno(errno, HostCallKind::kOpen);
    if (length == 0) return FailWithCause(kPathNotFound, ENOENT);
    if (static_cast<std::size_t>(length) == sizeof text) return FailWithCause(kPathNotFound, ENAMETOOLONG);
    std::string next(text, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : ParentDirectory(path) + "/" + next;
  }
  return FailWithCause(kPathNotFound, ELOOP);
}

int OpenHostFileForWriting(const std::string& hostPath, int flags, int& fd, std::string* target) {
  std::string file;
  int error = FollowTrustedLinks(hostPath, file);
  if (error != kDosOk) return error;
  // A link put there since it was followed is not followed.
  error = OpenHostFile(file, flags | O_NOFOLLOW, fd);
  if (error != kDosOk) return error;
  if (target != nullptr) *target = std::move(file);
  return kDosOk;
}

}  // namespace bulletix
