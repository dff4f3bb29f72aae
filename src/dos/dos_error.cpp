/*
 * Picks the words that describe a Failure. Both public functions prefer the failure's own words,
 * then the fixed words of its cause. They part only when the cause has none: CauseText turns to
 * the system error, FailureWords to the DOS code.
 */
#include "dos/dos_error.h"

#include <utility>

namespace bulletix {

namespace {

// Gives null when a cause has no fixed words, which tells the caller to use its own fallback.
const char* CauseWords(Cause cause) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new Cause that lacks a case here.
  switch (cause) {
    case Cause::kNone:
    case Cause::kUnsupported:
    case Cause::kNoLocks:
    case Cause::kOtherSystemError:
    case Cause::kOwnWords:
      // These causes say too little by themselves. For kOtherSystemError, CauseText can still give
      // the system's text when systemError is set.
      return nullptr;
    case Cause::kNotRegularFile:
    case Cause::kNoDevice:
      return "not a regular file";
    case Cause::kUntrustedLink:
      return "a symbolic link owned by another user";
    case Cause::kMaintenanceBusy:
      return "another run is maintaining this news file";
    case Cause::kForeignJournal:
      return "it belongs to another user";
    case Cause::kSameAsNewsFile:
      return "it is the news file itself";
    case Cause::kShortRecord:
      return "the file ends inside the record";
    case Cause::kTemporaryBusy:
      return "another run is writing it";
    case Cause::kEmptyPathSetting:
      return "its path setting is empty";
    case Cause::kTooLargeToRead:
      return "larger than 64 MiB";
    case Cause::kNoSuchDrive:
      return "no such drive";
    case Cause::kHardLinks:
      return "it has more than one name (hard links)";
    case Cause::kNoSuchFile:
      return "no such file";
    case Cause::kNoSuchDirectory:
      return "no such directory";
    case Cause::kNameTooLong:
      return "name too long";
    case Cause::kTooManyLinks:
      return "too many symbolic links";
    case Cause::kTooManyOpenFiles:
      return "too many open files";
    case Cause::kPermissionDenied:
      return "permission denied";
    case Cause::kReadOnlyFileSystem:
      return "read-only file system";
    case Cause::kIsDirectory:
      return "is a directory";
    case Cause::kBusy:
      return "busy";
    case Cause::kLocked:
      return "locked by another program";
    case Cause::kExists:
      return "exists already";
    case Cause::kNoSpace:
      return "no space left on the disk";
    case Cause::kQuotaExceeded:
      return "disk quota exceeded";
    case Cause::kFileTooLarge:
      return "file too large for the size limit";
    case Cause::kInputOutput:
      return "input/output error";
  }
  // Reached only by a value that matches no case; it is treated like a cause without words.
  return nullptr;
}

// Never gives null, unlike CauseWords: an unlisted code becomes "error". FailureWords depends on
// this, because it builds a string from the result without a further test.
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

std::string CauseText(const Failure& failure) {
  if (!failure.words.empty()) return failure.words;
  if (const char* words = CauseWords(failure.cause)) return words;
  // A systemError of 0 means there is no system text to ask for.
  return failure.systemError != 0 ? SystemErrorText(failure.systemError) : "error";
}

// Does not look at systemError. With kDiskWriteError, a cause of kNoSpace gives "no space left on
// the disk", while kNone gives "disk write error".
std::string FailureWords(const Failure& failure) {
  if (!failure.words.empty()) return failure.words;
  const char* words = CauseWords(failure.cause);
  return words != nullptr ? words : CodeWords(failure.code);
}

}  // namespace bulletix
