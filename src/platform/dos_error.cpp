/*
 * Turns failed host calls into DOS error codes and keeps the latest failure's code, cause and
 * optional words in the active run. A failure enters through DosErrorFromErrno, which derives the
 * code from errno, or through FailWithCause and FailWithWords, whose callers choose it.
 * FailureWords reads the record back as text, so it must be asked before another failure replaces
 * it.
 */
#include "platform/dos_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os_types.h"
#include "platform/run_state.h"

namespace bulletix {

namespace {

// The errno value decides first, and the kind of call settles only what the first switch leaves:
// EACCES during a write stays kAccessDenied, while EINVAL, not listed, becomes kDiskWriteError for
// a write and kAccessDenied for an open.
int CodeOfErrno(int err, HostCallKind kind) {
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
    // This cause of the program's own shares the switch with errno values, so it must differ from
    // those listed; a duplicate case label does not compile.
    case kCauseUntrustedLink:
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
  // Reads and writes have returned by now, so this gives EIO on an open a disk read error.
  return err == EIO ? kDiskReadError : kAccessDenied;
}

// Null means no wording is known, which leaves the fallback to the caller.
const char* CauseWords(int cause) {
  switch (cause) {
    case kCauseNotRegularFile:
      return "not a regular file";
    case kCauseUntrustedLink:
      return "a symbolic link owned by another user";
    case kCauseMaintenanceBusy:
      return "another run is maintaining this news file";
    case kCauseForeignJournal:
      return "it belongs to another user";
    case kCauseSameAsNewsFile:
      return "it is the news file itself";
    case kCauseShortRecord:
      return "the file ends inside the record";
    case kCauseTemporaryBusy:
      return "another run is writing it";
    case kCauseEmptyPathSetting:
      return "its path setting is empty";
    case kCauseTooLargeToRead:
      return "larger than 64 MiB";
    case kCauseNoSuchDrive:
      return "no such drive";
    case kCauseHardLinks:
      return "it has more than one name (hard links)";
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "no such directory";
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "too many symbolic links";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a directory";
    case EBUSY:
    case ETXTBSY:
      return "busy";
    case EAGAIN:
      return "locked by another program";
    case ENXIO:
    case ENODEV:
      return "not a regular file";
    case EEXIST:
      return "exists already";
    case ENOSPC:
      return "no space left on the disk";
    case EDQUOT:
      return "disk quota exceeded";
    case EFBIG:
      return "file too large for the size limit";
    case EIO:
      return "input/output error";
    default:
      return nullptr;
  }
}

const char* CodeWords(int code) {
  switch (code) {
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such directory";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kDiskReadError:
      return "disk read error";
    case kDiskWriteError:
      return "disk write error";
    case kFileNotAssigned:
      return "the file has no name";
    case kFileNotOpen:
      return "the file is not open";
    case kFileNotOpenForInput:
      return "the file is not open for reading";
    case kFileNotOpenForOutput:
      return "the file is not open for writing";
    default:
      return "error";
  }
}

}  // namespace

// Zero is recorded too: a call with err 0 returns kDosOk and wipes the previous failure's cause
// and words.
int DosErrorFromErrno(int err, HostCallKind kind) {
  int code = CodeOfErrno(err, kind);
  ActiveRun().latestFailure = LatestFailure{code, err, {}};
  return code;
}

int FailWithCause(int code, int cause) {
  ActiveRun().latestFailure = LatestFailure{code, cause, {}};
  return code;
}

// Non-empty words take precedence over the cause in FailureWords; empty ones leave the cause to
// speak.
int FailWithWords(int code, int cause, std::string words) {
  ActiveRun().latestFailure = LatestFailure{code, cause, std::move(words)};
  return code;
}

int LatestFailureCause() { return ActiveRun().latestFailure.cause; }

std::string CauseText(int cause) {
  if (const char* words = CauseWords(cause)) return words;
  return cause > 0 ? std::strerror(cause) : "error";
}

std::string FailureWords(int code) {
  const LatestFailure& latest = ActiveRun().latestFailure;
  // The record counts only when its code matches: after ENOSPC, kDiskWriteError gives "no space
  // left on the disk", but kFileNotOpen gives its general words.
  if (latest.code == code && !latest.words.empty()) return latest.words;
  const char* words = latest.code == code ? CauseWords(latest.cause) : nullptr;
  // CodeWords never returns null, so there is text to build the string from.
  if (words == nullptr) words = CodeWords(code);
  return words;
}

}  // namespace bulletix
