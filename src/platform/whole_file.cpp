#include "platform/whole_file.h"

#include <sys/types.h>

#include <cerrno>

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
  int fd = os::Open(path, O_RDONLY);
  if (fd < 0) return errno;
  struct stat status {};
  int error = 0;
  if (os::Fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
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

int WriteNewFileDurably(const std::string& path, std::string_view bytes) {
  int fd = os::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  int error = 0;
  if (!os::WriteAll(fd, bytes.data(), bytes.size()) || os::Fsync(fd) != 0) error = errno != 0 ? errno : EIO;
  if (os::Close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    int directory = os::Open(ParentDirectory(path), O_RDONLY | O_DIRECTORY);
    if (directory < 0) {
      error = errno;
    } else {
      if (os::Fsync(directory) != 0 && errno != EINVAL) error = errno;
      os::Discard(directory);
    }
  }
  if (error != 0) os::Unlink(path);
  return error;
}

int ReadFromStart(int fd, std::string& bytes) { return ReadToEnd(fd, ReadFrom::kStart, bytes, kNoSizeLimit); }

}  // namespace bulletix
