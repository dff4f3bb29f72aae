#include "platform/whole_file.h"

#include <sys/types.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/open_file.h"
#include "platform/os_calls.h"

namespace bulletix {

namespace {

enum class ReadFrom { kPosition, kStart };

// Reads to the end of the file, in chunks; 0 or the errno of the failure.
int ReadToEnd(int fd, ReadFrom from, std::string& bytes, std::size_t limit) {
  bytes.clear();
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = from == ReadFrom::kStart ? os::ReadAt(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))
                                         : os::Read(fd, chunk, sizeof chunk);
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return EFBIG;
  }
}

}  // namespace

int ReadHostFile(const std::string& path, std::string& bytes, struct stat* info, std::size_t limit) {
  int fd = os::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);  // a FIFO must not hold the open up
  if (fd < 0) return errno;
  struct stat status {};
  int error = 0;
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
  if (info != nullptr) *info = status;
  return 0;
}

int ReadOwnFile(const std::string& path, std::string& bytes, std::size_t limit, bool& ownedByUser) {
  int fd = os::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat status {};
  int error = 0;
  if (os::Fstat(fd, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  } else {
    ownedByUser = status.st_uid == os::EffectiveUser();
    error = ReadToEnd(fd, ReadFrom::kPosition, bytes, limit);
  }
  os::Discard(fd);
  return error;
}

namespace {

int SyncDirectoryOf(const std::string& path) {
  int directory = os::Open(ParentDirectory(path), O_RDONLY | O_DIRECTORY);
  if (directory < 0) return errno;
  int error = os::Fsync(directory) != 0 && errno != EINVAL ? errno : 0;  // some file systems cannot
  os::Discard(directory);
  return error;
}

int WriteAndSync(int fd, std::string_view bytes) {
  if (!os::WriteAll(fd, bytes.data(), bytes.size()) || os::Fsync(fd) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

}  // namespace

int ReplaceHostFile(const std::string& path, std::string_view bytes) {
  std::string target;
  if (FollowTrustedLinks(path, target) != kDosOk) return LatestFailureCause();
  struct stat old {};
  bool exists = os::Lstat(target, &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : kCauseNotRegularFile;
  std::string temporary = ParentDirectory(target) + "/." + LastStep(target) + ".tmp";
  int fd = -1;
  if (CreateTemporaryFile(temporary, fd) != kDosOk) {
    int cause = LatestFailureCause();
    return cause == ENOENT ? ENOTDIR : cause;  // no directory to make it in
  }
  if (exists) {
    // Another owner or group only where this user may give them; the mode always.
    if (os::Fchown(fd, old.st_uid, old.st_gid) != 0) os::Fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  int error = exists && os::Fchmod(fd, old.st_mode & 07777) != 0 ? errno : WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && os::Rename(temporary, target) != 0) error = errno;
  if (error != 0) {
    os::RawUnlink(temporary.c_str());
    return error;
  }
  SyncDirectoryOf(target);  // the rename stands whatever the directory's sync says
  return 0;
}

int CreateNewHostFile(const std::string& path, std::string_view bytes) {
  int fd = os::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  int error = WriteAndSync(fd, bytes);
  if (os::Close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = SyncDirectoryOf(path);
  if (error != 0) os::RawUnlink(path.c_str());
  return error;
}

int ReadFromStart(int fd, std::string& bytes) { return ReadToEnd(fd, ReadFrom::kStart, bytes, kNoSizeLimit); }

}  // namespace bulletix
