#include "files/rollback.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix {

namespace {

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

// A name for the ending's words, cut at the bound of the array.
void KeepName(char (&kept)[PATH_MAX], std::string_view name) {
  std::size_t length = name.size() < sizeof kept ? name.size() : sizeof kept - 1;
  std::memcpy(kept, name.data(), length);
  kept[length] = '\0';
}

// The parts of the process record this file keeps.
constexpr KeptGrowth& growth = processState.growth;
constexpr SetAsideSlot& setAside = processState.setAside;

}  // namespace

Failure KeepArchiveUntilTheEnd(int archiveFd, std::string_view name) {
  if (growth.keptFd >= 0) return kDosOk;
  int fd = os::Duplicate(archiveFd);
  if (fd < 0) return LastSystemFailure(HostCallKind::kOpen);
  KeepName(growth.keptName, name);
  growth.armed = 0;
  growth.mayHaveGrown = 0;
  growth.keptFd = fd;
  return kDosOk;
}

void KeepMaintenanceLock(int fd, const std::string& hostPath) {
  growth.lockFile.used = 0;
  if (!hostPath.empty()) Store(growth.lockFile, hostPath);
  growth.keptLockFd = fd;
}

bool HoldsMaintenanceLock(const std::string& hostPath) {
  return growth.keptLockFd >= 0 && growth.lockFile.used != 0 && hostPath == growth.lockFile.path;
}

void LetGoOfMaintenanceLock() {
  int fd = growth.keptLockFd;
  growth.keptLockFd = -1;
  Remove(growth.lockFile);
  if (fd >= 0) os::RawClose(fd);
}

void ArmGrowthRollback(off_t lengthBefore, std::string_view newsName) {
  KeepName(growth.keptNewsName, newsName);
  growth.undoSaidByTheRun = false;
  growth.armedLength = lengthBefore;
  growth.armed = 1;
}

void SetGrowthJournal(const std::string& hostPath, std::string_view name) {
  KeepName(growth.journalName, name);
  Store(growth.journalDirectory, ParentDirectory(hostPath));
  Store(growth.journal, hostPath);
}

void DropGrowthJournal() { growth.journal.used = 0; }

void StartGrowth() { growth.mayHaveGrown = growth.armed; }

void CommitGrowth() { growth.armed = 0; }

void SilenceGrowthUndo() { growth.undoSaidByTheRun = true; }

GrowthEnd EndGrowth() {
  GrowthEnd end;
  int fd = growth.keptFd;
  // Only a growth that may have happened is cut back: a maintenance that
  // archived nothing has nothing to undo.
  bool cut = fd >= 0 && growth.armed != 0 && growth.mayHaveGrown != 0;
  if (cut && (os::Truncate(fd, growth.armedLength) != 0 || os::Fsync(fd) != 0)) end.failure = LastWriteFailure();
  end.undoneUnsaid = cut && !end.failure && !growth.undoSaidByTheRun;
  // After a failed cut the journal stays on the disk, for the next run to
  // finish the roll-back: let go of it before a stop signal could take the
  // disarmed growth for one undone.
  if (end.failure) growth.journal.used = 0;
  growth.armed = 0;
  growth.mayHaveGrown = 0;
  growth.undoSaidByTheRun = false;
  if (growth.journal.used != 0) {
    // Gone for good before the lock goes: a power cut after the run's end
    // does not bring it back.
    if (os::Unlink(growth.journal.path) != 0 && LastSystemCause() != Cause::kNoSuchFile) {
      end.journalFailure = LastSystemFailure(HostCallKind::kOther);
    } else {
      end.journalRemoved = true;
      end.journalFailure = SyncDirectoryOf(growth.journal.path);
    }
  }
  growth.journal.used = 0;
  growth.keptFd = -1;
  if (fd >= 0) os::RawClose(fd);
  LetGoOfMaintenanceLock();  // the lock goes last, after the journal
  return end;
}

std::string_view KeptArchiveName() { return growth.keptName; }

std::string_view KeptNewsName() { return growth.keptNewsName; }

std::string_view GrowthJournalName() { return growth.journalName; }

void EndGrowthAfterSignal() {
  int fd = growth.keptFd;
  bool undone = true;
  if (fd >= 0 && growth.armed != 0 && growth.mayHaveGrown != 0)
    undone = os::RawTruncate(fd, growth.armedLength) == 0 && os::RawFsync(fd) == 0;
  growth.armed = 0;
  growth.mayHaveGrown = 0;
  if (undone) Remove(growth.journal, &growth.journalDirectory);
  growth.keptFd = -1;
  if (fd >= 0) os::RawClose(fd);
  LetGoOfMaintenanceLock();
}

int RegisterTemporary(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    TemporarySlot& temporary = processState.temporaries[slot];
    if (temporary.state.load() != kFree) continue;
    std::memcpy(temporary.path, hostPath.c_str(), hostPath.size() + 1);
    temporary.state.store(kNamed);
    return slot;
  }
  return -1;
}

void SetTemporaryMade(int slot, bool made) {
  if (slot >= 0 && slot < kTemporarySlots) processState.temporaries[slot].state.store(made ? kMade : kNamed);
}

void ForgetTemporary(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) processState.temporaries[slot].state.store(kFree);
}

void RemoveTemporaries() {
  for (TemporarySlot& temporary : processState.temporaries) {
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
