#include "platform/open_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/os_calls.h"

namespace bulletix {

int OpenHostFile(const std::string& hostPath, int flags, int& fd) {
  int opened = os::Open(hostPath, flags);
  if (opened < 0) return DosErrorFromErrno(errno, HostCallKind::kOpen);
  struct stat info {};
  if (os::Fstat(opened, &info) != 0) {
    int err = errno;
    os::Discard(opened);
    return DosErrorFromErrno(err, HostCallKind::kOpen);
  }
  if (S_ISDIR(info.st_mode)) {
    os::Discard(opened);
    return kAccessDenied;
  }
  fd = opened;
  return kDosOk;
}

}  // namespace bulletix
