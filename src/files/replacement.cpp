#include "files/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/bounded_text.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/host_path.h"
#include "dos/machine.h"
#include "files/open_file.h"
#include "files/rollback.h"
#include "files/stop_hold.h"
#include "os/os_calls.h"

namespace bulletix {

FileVersion VersionOf(const os::FileStatus& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), info.st_size,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileVersion VersionAt(const std::string& hostPath) {
  os::FileStatus info{};
  return os::Lstat(hostPath, &info) == 0 ? VersionOf(info) : FileVersion{};
}

Failure PlanReplacement(std::string_view name, ReplacementPlan& plan) {
  plan = ReplacementPlan{};
  Failure error = ResolveForWriting(name, PathIntent::kCreate, plan.target);
  if (error) return error;
  os::FileStatus info{};
  if (os::Lstat(plan.target, &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      return FailWith(kAccessDenied, S_ISDIR(info.st_mode) ? Cause::kIsDirectory : Cause::kNotRegularFile);
    }
    plan.old = VersionOf(info);
    plan.mode = info.st_mode;
    plan.owner = info.st_uid;
    plan.group = info.st_gid;
  } else if (LastSystemCause() != Cause::kNoSuchFile) {
    return LastSystemFailure(HostCallKind::kOpen);
  }
  plan.temporary = TemporaryBeside(plan.target);
  return kDosOk;
}

Failure CheckTargetWritable(const ReplacementPlan& plan) {
  if (plan.old.exists && os::Access(plan.target, W_OK) != 0) return LastSystemFailure(HostCallKind::kOpen);
  // The temporary is made only when the bulletin has changed, late in the
  // run: a directory that takes no new file is said now, as its making would.
  if (os::Access(ParentDirectory(plan.temporary), W_OK | X_OK) != 0) return LastSystemFailure(HostCallKind::kOpen);
  return kDosOk;
}

Failure PlanReplacementVia(std::string_view name, std::string_view temporaryName, ReplacementPlan& plan) {
  Failure error = PlanReplacement(name, plan);
  if (error) return error;
  std::string temporary;
  error = ResolveHostPath(BoundedText(temporaryName, kMaxFileNameLength), PathIntent::kCreate, temporary);
  if (error) return error;
  // The copy is made in the directory of the file it replaces, reached as
  // that file was: every link on the way trusted and followed.
  plan.temporary = JoinHostPath(ParentDirectory(plan.target), LastStep(temporary));
  return kDosOk;
}

std::string TemporaryBeside(const std::string& target) {
  return JoinHostPath(ParentDirectory(target), "." + LastStep(target) + ".tmp");
}

Failure TakeOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode) {
  os::FileStatus info{};
  bool known = os::Fstat(fd, &info) == 0;
  bool sameOwner = known && info.st_uid == owner && info.st_gid == group;
  if (!sameOwner && os::Fchown(fd, owner, group) != 0) os::Fchown(fd, static_cast<uid_t>(-1), group);
  // A chown takes away set-id bits, so the mode is set after it.
  if (sameOwner && (info.st_mode & 07777) == (mode & 07777)) return kDosOk;
  return os::Fchmod(fd, mode & 07777) == 0 ? Failure() : LastSystemFailure(HostCallKind::kOpen);
}

namespace {

constexpr int kTemporaryPollMilliseconds = 50;
// Each attempt removes something or waits, so this is never reached but by a
// name that is planted again as fast as it is removed.
constexpr int kTemporaryAttempts = 4 * kTemporaryWaitMilliseconds / kTemporaryPollMilliseconds;

enum class Leftover { kRemoved, kInUse, kFailed };

// Clears what stands at a temporary's name, unless another run is writing it.
Leftover ClearLeftover(const std::string& hostPath, Failure& error) {
  error = {};
  constexpr int kLookOnly = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = os::Open(hostPath, O_RDWR | kLookOnly);
  const bool writable = fd >= 0;
  // What cannot be opened for writing (another user's file, say) is only looked at.
  if (fd < 0 && LastSystemCause() != Cause::kNoSuchFile) fd = os::Open(hostPath, O_RDONLY | kLookOnly);
  if (fd < 0) {
    if (LastSystemCause() == Cause::kNoSuchFile) return Leftover::kRemoved;  // gone meanwhile
    // A link (never followed), or a file this user may not even read: not a
    // temporary of this program's runs.
    error = TryRemoveHostFile(hostPath);
    return !error ? Leftover::kRemoved : Leftover::kFailed;
  }
  os::FileStatus info{};
  if (os::Fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error =
        S_ISDIR(info.st_mode) ? FailWith(kAccessDenied, Cause::kIsDirectory) : LastSystemFailure(HostCallKind::kOpen);
    os::Discard(fd);
    return Leftover::kFailed;
  }
  // A run that writes its temporary holds a write lock on it until it is in
  // place. A run that clears a leftover holds it too, from the look to the
  // removal: were two to clear one leftover at once, the later one's removal
  // would take the name from the temporary a third run has made meanwhile.
  if (S_ISREG(info.st_mode) && (writable ? os::TryLockOpenFile(fd) : os::TryShareLockOpenFile(fd)) != 0 &&
      (LastSystemCause() == Cause::kLocked || LastSystemCause() == Cause::kPermissionDenied)) {
    os::Discard(fd);
    return Leftover::kInUse;
  }
  if (NamesOpenFile(hostPath, fd) == 1) error = TryRemoveHostFile(hostPath);
  os::Discard(fd);
  return !error ? Leftover::kRemoved : Leftover::kFailed;
}

}  // namespace

namespace {

enum class Making { kMade, kNameTaken, kLost, kFailed };

// One attempt at making the temporary: new, locked and still under its name,
// it is this run's. A run clearing a leftover may have taken it for one in
// the moment before the lock, and then removes it: it is lost.
Making MakeAndLock(const std::string& hostPath, int& fd, Failure& error) {
  int created = os::Open(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (created < 0) {
    if (LastSystemCause() == Cause::kExists) return Making::kNameTaken;
    error = LastSystemFailure(HostCallKind::kOpen);
    return Making::kFailed;
  }
  if (os::TryLockOpenFile(created) != 0 && LastSystemCause() != Cause::kNoLocks) {
    if (!(LastSystemCause() == Cause::kLocked || LastSystemCause() == Cause::kPermissionDenied)) {
      error = LastSystemFailure(HostCallKind::kOpen);
      RemoveJustMade(hostPath);
      os::Discard(created);
      return Making::kFailed;
    }
  } else if (int named = NamesOpenFile(hostPath, created); named == 1) {
    fd = created;
    return Making::kMade;
  } else if (named < 0) {
    error = LastSystemFailure(HostCallKind::kOpen);
    RemoveJustMade(hostPath);
    os::Discard(created);
    return Making::kFailed;
  }
  os::Discard(created);
  return Making::kLost;
}

// MakeAndLock, and for a registered temporary its slot marked made in the
// same step: a stop that comes meanwhile waits for the mark, and then finds
// the file the run's own and removes it. None of it waits.
Making MakeOnce(const std::string& hostPath, int slot, int& fd, Failure& error) {
  if (slot < 0) return MakeAndLock(hostPath, fd, error);
  HeldStopSignals held = HoldStopSignals();
  Making made = MakeAndLock(hostPath, fd, error);
  if (made == Making::kMade) SetTemporaryMade(slot, true);
  ReleaseStopSignals(held);
  return made;
}

}  // namespace

void RemoveJustMade(const std::string& hostPath) {
  os::RawUnlink(hostPath.c_str());
  NoteNameGone(hostPath);
}

void RemoveMadeTemporary(int slot, const std::string& hostPath) {
  HeldStopSignals held = HoldStopSignals();
  RemoveJustMade(hostPath);
  ForgetTemporary(slot);
  ReleaseStopSignals(held);
}

Failure PutTemporaryInPlace(int slot, const std::string& temporary, const std::string& target) {
  HeldStopSignals held = HoldStopSignals();
  Failure error = os::Rename(temporary, target) == 0 ? Failure() : LastSystemFailure(HostCallKind::kOther);
  if (!error) ForgetTemporary(slot);
  ReleaseStopSignals(held);
  return error;
}

Failure CreateTemporaryFile(const std::string& hostPath, int& fd, int slot) {
  int waited = 0;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    Failure error;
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
        if (waited >= kTemporaryWaitMilliseconds) return FailWith(kAccessDenied, Cause::kTemporaryBusy);
        WaitMilliseconds(kTemporaryPollMilliseconds);
        waited += kTemporaryPollMilliseconds;
        break;
    }
  }
  return FailWith(kAccessDenied, Cause::kTemporaryBusy);
}

Failure CreateRegisteredTemporary(const std::string& hostPath, int& fd, int& slot) {
  slot = RegisterTemporary(hostPath);
  if (slot < 0) return FailWith(kTooManyOpenFiles, Cause::kTooManyOpenFiles);
  if (Failure error = CreateTemporaryFile(hostPath, fd, slot)) {
    ForgetTemporary(slot);
    return error;
  }
  return kDosOk;
}

Failure MakeReplacementTemporary(const std::string& hostPath, int slot, bool replacesOne, uid_t owner, gid_t group,
                                 mode_t mode, int& fd) {
  int made = -1;
  if (Failure error = CreateTemporaryFile(hostPath, made, slot)) return error;
  // The new file keeps the old one's owner and group where this user may set
  // them, and its mode. What was just made goes on any failure.
  if (replacesOne) {
    if (Failure error = TakeOwnerAndMode(made, owner, group, mode)) {
      HeldStopSignals held = HoldStopSignals();
      RemoveJustMade(hostPath);
      SetTemporaryMade(slot, false);
      ReleaseStopSignals(held);
      os::Discard(made);
      return error;
    }
  }
  fd = made;
  return kDosOk;
}

Failure SwapTemporaryInPlace(int fd, int slot, const std::string& temporary, const std::string& target,
                             const FileVersion& planned, bool& inPlace) {
  inPlace = false;
  if (os::Fsync(fd) != 0) return LastSystemFailure(HostCallKind::kWrite);
  // A stop signal taken between the swap and the commit would undo the
  // archive's growth after the news file has lost those items: it waits.
  HeldStopSignals held = HoldStopSignals();
  Failure error;
  if (!planned.exists) {
    // A file that was not there is put there only while it is still missing:
    // one an editor has saved since stays.
    if (os::RenameNoReplace(temporary, target) == 0) {
      inPlace = true;
      ForgetTemporary(slot);
      CommitGrowth();
    } else if (LastSystemCause() != Cause::kExists) {
      error = LastSystemFailure(HostCallKind::kOther);
    }
    ReleaseStopSignals(held);
    return error;
  }
  if (os::ExchangeNames(temporary, target) == 0) {
    // The temporary's name now holds what the news file was: the file read,
    // or one saved since, which goes back.
    inPlace = VersionAt(temporary) == planned;
    if (!inPlace && os::ExchangeNames(temporary, target) != 0) {
      // What was saved meanwhile is under the temporary's name and cannot go
      // back: it stays there, and is no temporary the ending removes.
      error = LastSystemFailure(HostCallKind::kOther);
      error.words = CauseText(error) + "; the file saved meanwhile is kept as " + temporary;
      ForgetTemporary(slot);
    }
  } else if (LastSystemCause() != Cause::kUnsupported) {
    error = LastSystemFailure(HostCallKind::kOther);
  } else if (VersionAt(target) == planned) {
    // No swap on this file system: looked at, then renamed over.
    if (os::Rename(temporary, target) != 0) {
      error = LastSystemFailure(HostCallKind::kOther);
    } else {
      inPlace = true;
    }
  }
  if (inPlace) CommitGrowth();
  ReleaseStopSignals(held);
  if (error) return error;
  if (!inPlace) return kDosOk;
  // What the news file was, if it was swapped out, goes now, or with the run.
  held = HoldStopSignals();
  if (os::Unlink(temporary) == 0 || LastSystemCause() == Cause::kNoSuchFile) ForgetTemporary(slot);
  ReleaseStopSignals(held);
  return kDosOk;
}

}  // namespace bulletix
