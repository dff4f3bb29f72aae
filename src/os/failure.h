// The failure value every fallible operation of every layer returns: the DOS
// code (the only error vocabulary the layers above speak) with its cause, in
// the program's own terms. The system's own error numbers are turned into it
// here (failure.cpp) and nowhere else.
#pragma once

#include <cstdint>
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

// Why an operation failed, in the program's own terms. The first ones are
// what the system said; the backends turn the system's own numbers into them.
enum class Cause : std::uint8_t {
  kNone,
  kNoSuchFile,
  kNoSuchDirectory,
  kNameTooLong,
  kTooManyLinks,  // a chain of symbolic links that does not end
  kTooManyOpenFiles,
  kPermissionDenied,
  kReadOnlyFileSystem,
  kIsDirectory,
  kBusy,
  kLocked,    // another program holds a lock on it
  kNoDevice,  // a device file with no device behind it
  kExists,
  kNoSpace,
  kQuotaExceeded,
  kFileTooLarge,  // past the system's size limit, or past the limit of a whole-file read
  kInputOutput,
  kUnsupported,       // the file system cannot do it (no sync of a directory, no swap of names)
  kNoLocks,           // the file system keeps no locks
  kOtherSystemError,  // one the program has no name for: the system's own text says it
  // The program's own causes.
  kNotRegularFile,    // a FIFO, a device or a directory where a file was wanted
  kUntrustedLink,     // a symbolic link owned by another user
  kMaintenanceBusy,   // another run kept the news file locked for too long
  kForeignJournal,    // an earlier run's journal that another user owns
  kSameAsNewsFile,    // the name leads to the news file itself
  kShortRecord,       // the file ends inside the record
  kTemporaryBusy,     // another run kept writing the same bulletin for too long
  kEmptyPathSetting,  // the setting that names the file is empty
  kTooLargeToRead,    // a file read whole holds more than kWholeFileLimit bytes
  kNoSuchDrive,       // the path's drive letter names no drive (BULLETIX_DRIVE_<LETTER> is unset)
  kHardLinks,         // the file has more than one name (hard links)
  kOwnWords,          // a companion's own failure, which `words` says
};

// What a fallible operation returns: nothing failed (the empty value, cheap
// to make and to test), or the DOS code of the failure and its cause. `words`
// says the cause when it has details of its own ("it has 2 names (hard
// links)"), and is all there is of a companion's own failure (no DOS code).
struct Failure {
  Failure() = default;
  // A failure the code says all of (kFileNotOpen), or none (kDosOk).
  // NOLINTNEXTLINE(google-explicit-constructor): a code is returned as its failure everywhere.
  Failure(DosError failed) : code(failed) {}

  DosError code = kDosOk;
  Cause cause = Cause::kNone;
  int systemError = 0;  // the system's own number, for a cause it said
  std::string words;

  explicit operator bool() const { return code != kDosOk || cause != Cause::kNone; }
};

// A failure with `code` for `cause`, with the words of its details if any.
Failure FailWith(DosError code, Cause cause = Cause::kNone, std::string words = {});
// A companion's own failure, said in `words`.
Failure FailInWords(std::string words);

// The failure for the system's error number `err` (0: none) of a host call of
// `kind`, and the system's own text for such a number. Both stand beside the
// backends (failure.cpp), the only code that knows the numbers.
Failure SystemFailure(int err, HostCallKind kind);
std::string SystemErrorText(int err);
// The failure of the host call that has just failed (its number as the
// system left it), and its cause alone.
Failure LastSystemFailure(HostCallKind kind);
Cause LastSystemCause();
// Forgets the number the system left, for a call that may fail without one.
void ForgetSystemError();
// The failure of a write that failed: what the system said, or an I/O error
// where it left no number.
Failure LastWriteFailure();

}  // namespace bulletix
