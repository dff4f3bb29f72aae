#include "platform/dos_error.h"

#include <cerrno>

namespace bulletix {

int DosErrorFromErrno(int err, HostCallKind kind) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EEXIST:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    default:
      break;
  }
  switch (kind) {
    case HostCallKind::kRead:
      return kDiskReadError;
    case HostCallKind::kWrite:
      return kDiskWriteError;
    case HostCallKind::kOpen:
    case HostCallKind::kOther:
      break;
  }
  return err == EIO ? kDiskReadError : kAccessDenied;
}

}  // namespace bulletix
