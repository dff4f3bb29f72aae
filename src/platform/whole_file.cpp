#include "platform/whole_file.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/file_ops.h"
#include "platform/open_file.h"
#include "platform/os_calls.h"
#include "platform/rollback.h"
#include "platform/signals.h"

namespace bulletix {

namespace {

enum class ReadFrom { kPosition, kStart };

// Reads to the end of the file, in chunks; 0 or the errno of the failure.
int ReadToEnd(int fd, ReadFrom from, std::string& bytes, std::size_t limit) {
  bytes.clear();
  char chunk[64 * 1024];
  for (;;) {
    // With kStart the offset is the number of bytes gathered so far, so after a full first chunk
    // the next read starts at 65536 and a short read leaves no gap.
    ssize_t n = from == ReadFrom::kStart ? os::ReadAt(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))
                                         : os::Read(fd, chunk, sizeof chunk);
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(chunk, static_cast<std::size_t>(n));
    // A file of exactly `limit` bytes passes and one byte more fails. The test follows the append,
    // so `bytes` can exceed the limit by up to a chunk and keeps what was read on failure.
    if (bytes.size() > limit) return EFBIG;
  }
}

}  // namespace

namespace {

// Opens `path` with `flags` and reads it to its end if it is a regular file:
// 0 or the cause (EISDIR, kCauseNotRegularFile, an errno). `status` gets the
// file's status.
int ReadRegularFile(const std::string& path, int flags, std::string& bytes, std::size_t limit, os::FileStatus& status) {
  int fd = os::Open(path, flags | O_RDONLY | O_NONBLOCK | O_NOCTTY);  // a FIFO must not hold the open up
  if (fd < 0) return errno;
  int error = 0;
  // The type is taken from the open descriptor, not from the path, so the file checked is the one
  // read.
  if (os::Fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error = kCauseNotRegularFile;
  } else {
    error = ReadToEnd(fd, ReadFrom::kPosition, bytes, limit);
  }
  if (error != 0) {
    os::Discard(fd);
    return error;
  }
  os::Close(fd);
  return 0;
}

}  // namespace

int ReadHostFile(const std::string& path, std::string& bytes, FileIdentity* identity, std::size_t limit) {
  os::FileStatus status{};
  int error = ReadRegularFile(path, 0, bytes, limit, status);
  if (error == 0 && identity != nullptr)
    *identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
  return error;
}

int ReadOwnFile(const std::string& path, std::string& bytes, std::size_t limit, bool& ownedByUser) {
  std::string file;
  if (FollowTrustedPath(path, LastStepLink::kKept, file) != kDosOk) return LatestFailureCause();
  os::FileStatus status{};
  int error = ReadRegularFile(file, O_NOFOLLOW, bytes, limit, status);
  if (error == 0) ownedByUser = status.st_uid == os::EffectiveUser();
  return error;
}

namespace {

int WriteAndSync(int fd, std::string_view bytes) {
  // EIO stands in when errno is 0, since returning 0 would report the failed write as a success.
  if (!os::WriteAll(fd, bytes.data(), bytes.size()) || os::Fsync(fd) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

int ReplaceHostFile(const std::string& path, std::string_view bytes) {
  std::string target;
  if (FollowTrustedLinks(path, target) != kDosOk) return LatestFailureCause();
  os::FileStatus old{};
  bool exists = os::Lstat(target, &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : kCauseNotRegularFile;
  // The temporary is registered before it is made, so that a stop signal
  // removes it from the moment it exists until it takes the target's place.
  std::string temporary = TemporaryBeside(target);
  int slot = RegisterTemporary(temporary);
  if (slot < 0) return EMFILE;
  int fd = -1;
  if (CreateTemporaryFile(temporary, fd, slot) != kDosOk) {
    ForgetTemporary(slot);
    int cause = LatestFailureCause();
    return cause == ENOENT ? ENOTDIR : cause;  // no directory to make it in
  }
  int error = exists ? TakeOwnerAndMode(fd, old.st_uid, old.st_gid, old.st_mode) : 0;
  if (error == 0) error = WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = PutTemporaryInPlace(slot, temporary, target);
  if (error != 0) {
    RemoveMadeTemporary(slot, temporary);
    return error;
  }
  SyncDirectoryOf(target);  // the rename stands whatever the directory's sync says
  return 0;
}

int CreateNewHostFile(const std::string& hostPath, std::string_view bytes) {
  std::string path;
  if (FollowTrustedPath(hostPath, LastStepLink::kKept, path) != kDosOk) return LatestFailureCause();
  // Until it is whole on the disk, the new file is one a stop signal removes,
  // as a temporary: a stop never leaves it cut. It counts as made in the step
  // that makes it, and never before: what another run made there stays.
  int slot = RegisterTemporary(path);
  if (slot < 0) return EMFILE;
  HeldStopSignals held = HoldStopSignals();
  int fd = os::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  int err = errno;
  if (fd >= 0) SetTemporaryMade(slot, true);
  ReleaseStopSignals(held);
  if (fd < 0) {
    ForgetTemporary(slot);
    return err;
  }
  int error = WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    RemoveMadeTemporary(slot, path);
    return error;
  }
  ForgetTemporary(slot);
  error = SyncDirectoryOf(path);
  if (error != 0) RemoveJustMade(path);
  return error;
}

int ReadRangeOf(int fd, std::int64_t offset, std::size_t length, std::string& bytes) {
  bytes.assign(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = os::ReadAt(fd, bytes.data() + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return 0;
}

int ReadFromStart(int fd, std::string& bytes, std::size_t limit) {
  return ReadToEnd(fd, ReadFrom::kStart, bytes, limit);
}

int ReadStandardInput(std::string& bytes, std::size_t limit) {
  return ReadToEnd(STDIN_FILENO, ReadFrom::kPosition, bytes, limit);
}

int WriteWholeToStandardOutput(std::string_view bytes) {
  errno = 0;
  if (os::RawWriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace bulletix
