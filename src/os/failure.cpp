// The system's error numbers, turned into the program's own causes and DOS
// codes: the one place beside the two backends that knows them, shared by
// both (the Windows backend leaves the C library's numbers in errno too).
#include "os/failure.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "os/os_types.h"

namespace bulletix {

namespace {

// The number becomes a cause first, so that the layers above never compare errno values. 0 gives
// kNone, which together with kDosOk makes a Failure that tests false.
Cause CauseOfErrno(int err) {
  switch (err) {
    case 0:
      return Cause::kNone;
    case ENOENT:
      return Cause::kNoSuchFile;
    case ENOTDIR:
      return Cause::kNoSuchDirectory;
    case ENAMETOOLONG:
      return Cause::kNameTooLong;
    case ELOOP:
      return Cause::kTooManyLinks;
    case EMFILE:
    case ENFILE:
      return Cause::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return Cause::kPermissionDenied;
    case EROFS:
      return Cause::kReadOnlyFileSystem;
    case EISDIR:
      return Cause::kIsDirectory;
    case EBUSY:
    case ETXTBSY:
      return Cause::kBusy;
    // A lock that another holder keeps ends up here: the lock calls of os_calls.cpp leave EAGAIN,
    // also where flock reported EWOULDBLOCK.
    case EAGAIN:
      return Cause::kLocked;
    case ENXIO:
    case ENODEV:
      return Cause::kNoDevice;
    case EEXIST:
      return Cause::kExists;
    case ENOSPC:
      return Cause::kNoSpace;
    case EDQUOT:
      return Cause::kQuotaExceeded;
    case EFBIG:
      return Cause::kFileTooLarge;
    case EIO:
      return Cause::kInputOutput;
    case EINVAL:
      return Cause::kUnsupported;
    case ENOLCK:
      return Cause::kNoLocks;
    default:
      return Cause::kOtherSystemError;
  }
}

// The cause decides first, and `kind` matters just for causes without a case of their own. ENOSPC
// gives 101 even from an open, while EIO gives 100 from a read and 101 from a write.
DosError CodeOfCause(Cause cause, HostCallKind kind) {
  switch (cause) {
    case Cause::kNone:
      return kDosOk;
    case Cause::kNoSuchFile:
      return kFileNotFound;
    case Cause::kNoSuchDirectory:
    case Cause::kNameTooLong:
    case Cause::kTooManyLinks:
      return kPathNotFound;
    case Cause::kTooManyOpenFiles:
      return kTooManyOpenFiles;
    case Cause::kPermissionDenied:
    case Cause::kReadOnlyFileSystem:
    case Cause::kIsDirectory:
    case Cause::kBusy:
    case Cause::kLocked:
    case Cause::kExists:
      return kAccessDenied;
    case Cause::kNoSpace:
    case Cause::kQuotaExceeded:
    case Cause::kFileTooLarge:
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
  // Reached for kOpen and kOther alone: EIO on an open gives 100, ENXIO on an open gives 5.
  return cause == Cause::kInputOutput ? kDiskReadError : kAccessDenied;
}

}  // namespace

Failure FailWith(DosError code, Cause cause, std::string words) {
  Failure failure;
  failure.code = code;
  failure.cause = cause;
  failure.words = std::move(words);
  return failure;
}

// The code stays kDosOk, yet the failure tests true through its cause, so a caller must test the
// Failure itself and not its code.
Failure FailInWords(std::string words) { return FailWith(kDosOk, Cause::kOwnWords, std::move(words)); }

Failure SystemFailure(int err, HostCallKind kind) {
  Failure failure;
  failure.cause = CauseOfErrno(err);
  failure.code = CodeOfCause(failure.cause, kind);
  failure.systemError = err;
  return failure;
}

// Reads errno as it stands, so it has to come before any other call that could change it.
Failure LastSystemFailure(HostCallKind kind) { return SystemFailure(errno, kind); }

Cause LastSystemCause() { return CauseOfErrno(errno); }

// Successful calls do not reset errno. Without this before a write, LastWriteFailure could report
// a number left by something earlier.
void ForgetSystemError() { errno = 0; }

Failure LastWriteFailure() {
  return errno != 0 ? LastSystemFailure(HostCallKind::kWrite) : FailWith(kDiskWriteError, Cause::kInputOutput);
}

// Copied into a string at once, because a later strerror call may overwrite the buffer.
std::string SystemErrorText(int err) { return std::strerror(err); }

}  // namespace bulletix
