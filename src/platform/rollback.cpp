#include "platform/rollback.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/open_file.h"
#include "platform/os_calls.h"

namespace bulletix {

namespace {

// A path a signal handler may read: it is written out before the flag that
// makes it count is set, and the flag is cleared before the path is reused.
struct SignalSafePath {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

bool Store(SignalSafePath& slot, const std::string& path) {
  if (path.size() >= sizeof slot.path) return false;
  slot.used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.used = 1;
  return true;
}

// Removes the file at the slot's path, and writes `directory` to the disk when
// one is given, for a signal handler: the slot is let go only after the
// removal, so a signal that comes in the middle of it removes the file all
// the same.
void Remove(SignalSafePath& slot, const SignalSafePath* directory = nullptr) {
  if (slot.used == 0) return;
  os::RawUnlink(slot.path);
  if (directory != nullptr && directory->used != 0) os::RawSyncDirectory(directory->path);
  slot.used = 0;
}

// The state of the archive, read by the signal handler: each word is
// volatile, so the compiler keeps the order of their stores (the length
// before the flag that arms it).
volatile std::sig_atomic_t keptFd = -1;
volatile off_t armedLength = 0;
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t mayHaveGrown = 0;  // set once the journal is on the disk
SignalSafePath journal;
// The lock that keeps maintenance runs apart, and the lock file it is on. The
// holder removes the file before it lets go of the lock: a run that was
// waiting finds, once it has the lock, that the name no longer leads to the
// file it locked, and locks what the name leads to now.
volatile std::sig_atomic_t keptLockFd = -1;
SignalSafePath lockFile;
SignalSafePath journalDirectory;
std::string journalName;
std::string keptName;
std::string keptNewsName;
bool undoSaidByTheRun = false;

// A temporary's slot. Its state is one atomic word (lock-free, so a signal
// handler and the Windows stop handler's thread may read it): free, named
// (registered, but what stands at the path is not this run's), or made (the
// run's own file, which an ending removes). The path is written before the
// state that makes it count.
enum TemporaryState : int { kFree = 0, kNamed = 1, kMade = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "the stop handlers read a temporary's state");
struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};

constexpr int kTemporarySlots = 8;
TemporarySlot temporaries[kTemporarySlots];

// The file set aside by the clean-up: the same states as a temporary's, the
// two paths written before the state that makes them count.
struct SetAsideSlot {
  std::atomic<int> state{kFree};
  char aside[PATH_MAX] = {};
  char name[PATH_MAX] = {};
};
SetAsideSlot setAside;

}  // namespace

Failure KeepArchiveUntilTheEnd(const TextFile& archive) {
  if (keptFd >= 0) return kDosOk;
  int fd = os::Duplicate(archive.fd);
  if (fd < 0) return LastSystemFailure(HostCallKind::kOpen);
  keptName = archive.name.str();
  armed = 0;
  mayHaveGrown = 0;
  keptFd = fd;
  return kDosOk;
}

void KeepMaintenanceLock(int fd, const std::string& hostPath) {
  lockFile.used = 0;
  if (!hostPath.empty()) Store(lockFile, hostPath);
  keptLockFd = fd;
}

bool HoldsMaintenanceLock(const std::string& hostPath) {
  return keptLockFd >= 0 && lockFile.used != 0 && hostPath == lockFile.path;
}

void LetGoOfMaintenanceLock() {
  int fd = keptLockFd;
  keptLockFd = -1;
  Remove(lockFile);
  if (fd >= 0) os::RawClose(fd);
}

void ArmGrowthRollback(off_t lengthBefore, std::string_view newsName) {
  keptNewsName = newsName;
  undoSaidByTheRun = false;
  armedLength = lengthBefore;
  armed = 1;
}

void SetGrowthJournal(const std::string& hostPath, std::string_view name) {
  journalName = name;
  Store(journalDirectory, ParentDirectory(hostPath));
  Store(journal, hostPath);
}

void DropGrowthJournal() { journal.used = 0; }

void StartGrowth() { mayHaveGrown = armed; }

void CommitGrowth() { armed = 0; }

void SilenceGrowthUndo() { undoSaidByTheRun = true; }

GrowthEnd EndGrowth() {
  GrowthEnd end;
  int fd = keptFd;
  // Only a growth that may have happened is cut back: a maintenance that
  // archived nothing has nothing to undo.
  bool cut = fd >= 0 && armed != 0 && mayHaveGrown != 0;
  if (cut && (os::Truncate(fd, armedLength) != 0 || os::Fsync(fd) != 0)) end.failure = LastWriteFailure();
  end.undoneUnsaid = cut && !end.failure && !undoSaidByTheRun;
  // After a failed cut the journal stays on the disk, for the next run to
  // finish the roll-back: let go of it before a stop signal could take the
  // disarmed growth for one undone.
  if (end.failure) journal.used = 0;
  armed = 0;
  mayHaveGrown = 0;
  undoSaidByTheRun = false;
  if (journal.used != 0) {
    // Gone for good before the lock goes: a power cut after the run's end
    // does not bring it back.
    if (os::Unlink(journal.path) != 0 && LastSystemCause() != Cause::kNoSuchFile) {
      end.journalFailure = LastSystemFailure(HostCallKind::kOther);
    } else {
      end.journalRemoved = true;
      end.journalFailure = SyncDirectoryOf(journal.path);
    }
  }
  journal.used = 0;
  keptFd = -1;
  if (fd >= 0) os::RawClose(fd);
  LetGoOfMaintenanceLock();  // the lock goes last, after the journal
  return end;
}

std::string_view KeptArchiveName() { return keptName; }

std::string_view KeptNewsName() { return keptNewsName; }

std::string_view GrowthJournalName() { return journalName; }

void EndGrowthAfterSignal() {
  int fd = keptFd;
  bool undone = true;
  if (fd >= 0 && armed != 0 && mayHaveGrown != 0)
    undone = os::RawTruncate(fd, armedLength) == 0 && os::RawFsync(fd) == 0;
  armed = 0;
  mayHaveGrown = 0;
  if (undone) Remove(journal, &journalDirectory);
  keptFd = -1;
  if (fd >= 0) os::RawClose(fd);
  LetGoOfMaintenanceLock();
}

int RegisterTemporary(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    TemporarySlot& temporary = temporaries[slot];
    if (temporary.state.load() != kFree) continue;
    std::memcpy(temporary.path, hostPath.c_str(), hostPath.size() + 1);
    temporary.state.store(kNamed);
    return slot;
  }
  return -1;
}

void SetTemporaryMade(int slot, bool made) {
  if (slot >= 0 && slot < kTemporarySlots) temporaries[slot].state.store(made ? kMade : kNamed);
}

void ForgetTemporary(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) temporaries[slot].state.store(kFree);
}

void RemoveTemporaries() {
  for (TemporarySlot& temporary : temporaries) {
    if (temporary.state.exchange(kFree) == kMade) os::RawUnlink(temporary.path);
  }
}

bool NameSetAside(const std::string& aside, const std::string& name) {
  if (aside.size() >= PATH_MAX || name.size() >= PATH_MAX) return false;
  setAside.state.store(kFree);
  std::memcpy(setAside.aside, aside.c_str(), aside.size() + 1);
  std::memcpy(setAside.name, name.c_str(), name.size() + 1);
  setAside.state.store(kNamed);
  return true;
}

void MarkSetAside() { setAside.state.store(kMade); }

void ForgetSetAside() { setAside.state.store(kFree); }

void PutBackSetAside() {
  if (setAside.state.exchange(kFree) == kMade) os::RawRenameNoReplace(setAside.aside, setAside.name);
}

}  // namespace bulletix
