// DOS error codes, the only error vocabulary above the platform layer.
#pragma once

#include <string>

namespace bulletix {

enum DosError : int {
  kDosOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
};

// What the failing host call was doing: an I/O error means a read error (100)
// on the reading side and a write error (101) on the writing side.
enum class HostCallKind { kOpen, kRead, kWrite, kOther };

// The DOS code of a host error. It also remembers `err` as the cause of the
// latest failure, so that the failure report can say in words what happened.
int DosErrorFromErrno(int err, HostCallKind kind);

// Causes of a failure that no errno value names.
enum FailureCause : int {
  kCauseNotRegularFile = -1,    // a FIFO, a device or a directory where a file was wanted
  kCauseUntrustedLink = -2,     // a symbolic link owned by another user
  kCauseMaintenanceBusy = -3,   // another run kept the news file locked for too long
  kCauseForeignJournal = -4,    // an earlier run's journal that another user owns
  kCauseSameAsNewsFile = -5,    // the name leads to the news file itself
  kCauseShortRecord = -6,       // the file ends inside the record
  kCauseTemporaryBusy = -7,     // another run kept writing the same bulletin for too long
  kCauseEmptyPathSetting = -8,  // the setting that names the file is empty
  kCauseTooLargeToRead = -9,    // a file read whole holds more than kWholeFileLimit bytes
  kCauseNoSuchDrive = -10,      // the path's drive letter names no drive (BULLETIX_DRIVE_<LETTER> is unset)
  kCauseHardLinks = -11,        // the file has more than one name (hard links)
};

// Returns `code`, remembering `cause` (an errno value or a FailureCause) as
// the reason for it.
int FailWithCause(int code, int cause);

// Returns `code`, remembering `words` as what the failure report says of its
// cause ("it has 2 names (hard links)"), for a cause with details of its own.
int FailWithWords(int code, int cause, std::string words);

// The cause remembered with the latest failure (an errno value or a
// FailureCause), and the words for such a cause ("no space left on the disk").
int LatestFailureCause();
std::string CauseText(int cause);

// The failure report's words for `code`: what the latest failure's cause was
// when it led to that code ("no space left on the disk"), else the code's
// own meaning ("disk write error").
std::string FailureWords(int code);

}  // namespace bulletix
