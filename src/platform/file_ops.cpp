#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/growth_rollback.h"
#include "platform/host_path.h"
#include "platform/os_calls.h"
#include "platform/run_end.h"
#include "platform/signals.h"

namespace bulletix {

namespace {

std::string ParentDirectory(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool StatExisting(std::string_view name, struct stat& info) {
  std::string hostPath;
  if (ResolveHostPath(BoundedText(name, kMaxFileNameLength), PathIntent::kExisting, hostPath) != kDosOk) return false;
  return os::Stat(hostPath, &info) == 0;
}

}  // namespace

bool AreSameFile(std::string_view nameA, std::string_view nameB) {
  struct stat a {};
  struct stat b {};
  return StatExisting(nameA, a) && StatExisting(nameB, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileLength TryFileLength(std::string_view name) {
  FileLength length;
  std::string hostPath;
  length.error = ResolveHostPath(BoundedText(name, kMaxFileNameLength), PathIntent::kExisting, hostPath);
  if (length.error != kDosOk) return length;
  struct stat info {};
  if (os::Stat(hostPath, &info) != 0) {
    length.error = DosErrorFromErrno(errno, HostCallKind::kOpen);
  } else if (!S_ISREG(info.st_mode)) {
    length.error = kAccessDenied;
  } else {
    length.bytes = info.st_size;
  }
  return length;
}

int TryErase(std::string_view name) {
  std::string hostPath;
  int error = ResolveHostPath(BoundedText(name, kMaxFileNameLength), PathIntent::kExisting, hostPath);
  if (error != kDosOk) return error;
  struct stat info {};
  if (os::Lstat(hostPath, &info) == 0 && S_ISDIR(info.st_mode)) return kAccessDenied;
  if (os::Unlink(hostPath) != 0) return DosErrorFromErrno(errno, HostCallKind::kOther);
  return kDosOk;
}

void EraseFile(std::string_view name, IoSite site) {
  if (int error = TryErase(name); error != kDosOk) FailIo(error, site);
}

void ReplaceWithCopy(TextFile& copy, std::string_view target, const ReplaceSites& sites) {
  SyncToDisk(copy, sites.syncCopy);
  CloseFile(copy, sites.syncCopy);

  std::string targetPath;
  int error = ResolveHostPath(BoundedText(target, kMaxFileNameLength), PathIntent::kExisting, targetPath);
  if (error == kFileNotFound)  // the news file went away meanwhile: the copy takes its name
    error = ResolveHostPath(BoundedText(target, kMaxFileNameLength), PathIntent::kCreate, targetPath);
  if (error != kDosOk) FailIo(error, sites.rename);
  // The replacement is the run's commit: what the run appended elsewhere (the
  // archive) now stays whatever happens next. A stop signal taken between the
  // rename and the commit would undo the archive's growth after the news file
  // has lost those items, so it waits until both are done.
  HeldStopSignals held = HoldStopSignals();
  int renamed = os::Rename(copy.hostPath, targetPath);
  int renameError = errno;
  if (renamed == 0) CommitGrowth();
  ReleaseStopSignals(held);
  if (renamed != 0) FailIo(DosErrorFromErrno(renameError, HostCallKind::kOther), sites.rename);

  int directory = os::Open(ParentDirectory(targetPath), O_RDONLY | O_DIRECTORY);
  if (directory < 0) FailIo(DosErrorFromErrno(errno, HostCallKind::kOpen), sites.syncDirectory);
  // Some file systems cannot sync a directory (EINVAL); the rename stands.
  if (os::Fsync(directory) != 0 && errno != EINVAL) {
    int err = errno;
    os::Discard(directory);
    FailIo(DosErrorFromErrno(err, HostCallKind::kWrite), sites.syncDirectory);
  }
  os::Close(directory);
}

}  // namespace bulletix
