#include "lint/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos_error.h"
#include "platform/os_calls.h"

namespace bulletix::lint {

int ReadWholeFile(const std::string& hostPath, std::string& bytes) {
  bytes.clear();
  int fd = os::Open(hostPath, O_RDONLY);
  if (fd < 0) return DosErrorFromErrno(errno, HostCallKind::kOpen);
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = os::Read(fd, chunk, sizeof chunk);
    if (n < 0) {
      int error = DosErrorFromErrno(errno, HostCallKind::kRead);
      os::Discard(fd);
      return error;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  os::Close(fd);
  return kDosOk;
}

PhysicalFile SplitPhysicalLines(std::string_view bytes) {
  PhysicalFile file;
  std::size_t end = bytes.find('\x1a');
  if (end != std::string_view::npos) {
    file.endsAtCtrlZ = true;
    file.ctrlZOffset = end;
    file.bytesAfterCtrlZ = bytes.size() - end - 1;
  } else {
    end = bytes.size();
  }
  std::size_t position = 0;
  while (position < end) {
    std::size_t cr = bytes.find('\r', position);
    std::size_t stop = cr == std::string_view::npos || cr > end ? end : cr;
    PhysicalLine line;
    line.offset = position;
    line.text = bytes.substr(position, stop - position);
    for (char c : line.text)
      if (c == '\n') ++line.loneLineFeeds;
    file.lines.push_back(line);
    position = stop;
    if (position < end) {
      ++position;  // the CR
      if (position < end && bytes[position] == '\n') ++position;
    }
  }
  return file;
}

std::string DisplayPath(const std::string& hostPath) {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return hostPath;
  std::string prefix = cwd;
  if (prefix != "/") prefix.push_back('/');
  if (hostPath.size() > prefix.size() && hostPath.compare(0, prefix.size(), prefix) == 0)
    return hostPath.substr(prefix.size());
  return hostPath;
}

std::string DosErrorText(int error) {
  switch (error) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kDiskReadError:
      return "disk read error";
    default:
      return "DOS error " + std::to_string(error);
  }
}

}  // namespace bulletix::lint
