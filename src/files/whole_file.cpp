#include "files/whole_file.h"

#include <sys/types.h>
#include <unistd.h>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/file_ops.h"
#include "files/open_file.h"
#include "files/replacement.h"
#include "files/rollback.h"
#include "files/stop_hold.h"
#include "os/os_calls.h"

namespace bulletix {

namespace {

enum class ReadFrom { kPosition, kStart };

// Reads to the end of the file, in chunks: nothing, or the failure (too large
// past `limit`).
Failure ReadToEnd(int fd, ReadFrom from, std::string& bytes, std::size_t limit) {
  bytes.clear();
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = from == ReadFrom::kStart ? os::ReadAt(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))
                                         : os::Read(fd, chunk, sizeof chunk);
    if (n < 0) return LastSystemFailure(HostCallKind::kRead);
    if (n == 0) return kDosOk;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return FailWith(kDiskWriteError, Cause::kFileTooLarge);
  }
}

}  // namespace

namespace {

// Opens `path` with `flags` and reads it to its end if it is a regular file:
// nothing or the failure (a directory, no regular file, the system's own).
// `status` gets the file's status.
Failure ReadRegularFile(const std::string& path, int flags, std::string& bytes, std::size_t limit,
                        os::FileStatus& status) {
  int fd = os::Open(path, flags | O_RDONLY | O_NONBLOCK | O_NOCTTY);  // a FIFO must not hold the open up
  if (fd < 0) return LastSystemFailure(HostCallKind::kRead);
  Failure error;
  if (os::Fstat(fd, &status) != 0) {
    error = LastSystemFailure(HostCallKind::kRead);
  } else if (!S_ISREG(status.st_mode)) {
    error = FailWith(kAccessDenied, S_ISDIR(status.st_mode) ? Cause::kIsDirectory : Cause::kNotRegularFile);
  } else {
    error = ReadToEnd(fd, ReadFrom::kPosition, bytes, limit);
  }
  if (error) {
    os::Discard(fd);
    return error;
  }
  os::Close(fd);
  return kDosOk;
}

}  // namespace

Failure ReadHostFile(const std::string& path, std::string& bytes, FileIdentity* identity, std::size_t limit) {
  os::FileStatus status{};
  Failure error = ReadRegularFile(path, 0, bytes, limit, status);
  if (!error && identity != nullptr)
    *identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
  return error;
}

bool OpenForWritingElsewhere(const std::string& path) {
  int fd = os::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return false;
  bool leased = os::TakeReadLease(fd) == 0;
  bool writing = !leased && (LastSystemCause() == Cause::kLocked || LastSystemCause() == Cause::kBusy);
  if (leased) os::ReleaseLease(fd);
  os::Discard(fd);
  return writing;
}

Failure ReadOwnFile(const std::string& path, std::string& bytes, std::size_t limit, bool& ownedByUser) {
  std::string file;
  if (Failure error = FollowTrustedPath(path, LastStepLink::kKept, file)) return error;
  os::FileStatus status{};
  Failure error = ReadRegularFile(file, O_NOFOLLOW, bytes, limit, status);
  if (!error) ownedByUser = status.st_uid == os::EffectiveUser();
  return error;
}

namespace {

Failure WriteAndSync(int fd, std::string_view bytes) {
  if (!os::WriteAll(fd, bytes.data(), bytes.size()) || os::Fsync(fd) != 0) return LastWriteFailure();
  return kDosOk;
}

}  // namespace

Failure ReplaceHostFile(const std::string& path, std::string_view bytes) {
  std::string target;
  if (Failure error = FollowTrustedLinks(path, target)) return error;
  os::FileStatus old{};
  bool exists = os::Lstat(target, &old) == 0;
  if (!exists && LastSystemCause() != Cause::kNoSuchFile) return LastSystemFailure(HostCallKind::kOpen);
  if (exists && !S_ISREG(old.st_mode))
    return FailWith(kAccessDenied, S_ISDIR(old.st_mode) ? Cause::kIsDirectory : Cause::kNotRegularFile);
  // The temporary is registered before it is made, so that a stop signal
  // removes it from the moment it exists until it takes the target's place.
  std::string temporary = TemporaryBeside(target);
  int slot = -1;
  int fd = -1;
  if (Failure error = CreateRegisteredTemporary(temporary, fd, slot)) {
    // No directory to make it in.
    return error.cause == Cause::kNoSuchFile ? FailWith(kPathNotFound, Cause::kNoSuchDirectory) : error;
  }
  Failure error = exists ? TakeOwnerAndMode(fd, old.st_uid, old.st_gid, old.st_mode) : Failure();
  if (!error) error = WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && !error) error = LastSystemFailure(HostCallKind::kWrite);
  if (!error) error = PutTemporaryInPlace(slot, temporary, target);
  if (error) {
    RemoveMadeTemporary(slot, temporary);
    return error;
  }
  SyncDirectoryOf(target);  // the rename stands whatever the directory's sync says
  return kDosOk;
}

Failure CreateNewHostFile(const std::string& hostPath, std::string_view bytes) {
  std::string path;
  if (Failure error = FollowTrustedPath(hostPath, LastStepLink::kKept, path)) return error;
  // Until it is whole on the disk, the new file is one a stop signal removes,
  // as a temporary: a stop never leaves it cut. It counts as made in the step
  // that makes it, and never before: what another run made there stays.
  int slot = RegisterTemporary(path);
  if (slot < 0) return FailWith(kTooManyOpenFiles, Cause::kTooManyOpenFiles);
  HeldStopSignals held = HoldStopSignals();
  int fd = os::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  Failure error = fd < 0 ? LastSystemFailure(HostCallKind::kOpen) : Failure();
  if (fd >= 0) SetTemporaryMade(slot, true);
  ReleaseStopSignals(held);
  if (fd < 0) {
    ForgetTemporary(slot);
    return error;
  }
  error = WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && !error) error = LastSystemFailure(HostCallKind::kWrite);
  if (error) {
    RemoveMadeTemporary(slot, path);
    return error;
  }
  ForgetTemporary(slot);
  error = SyncDirectoryOf(path);
  if (error) RemoveJustMade(path);
  return error;
}

Failure ReadRangeOf(int fd, std::int64_t offset, std::size_t length, std::string& bytes) {
  bytes.assign(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = os::ReadAt(fd, bytes.data() + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) return LastSystemFailure(HostCallKind::kRead);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return kDosOk;
}

Failure ReadFromStart(int fd, std::string& bytes, std::size_t limit) {
  return ReadToEnd(fd, ReadFrom::kStart, bytes, limit);
}

Failure ReadStandardInput(std::string& bytes, std::size_t limit) {
  return ReadToEnd(STDIN_FILENO, ReadFrom::kPosition, bytes, limit);
}

Failure WriteWholeToStandardOutput(std::string_view bytes) {
  ForgetSystemError();
  if (os::RawWriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) return kDosOk;
  return LastWriteFailure();
}

}  // namespace bulletix
