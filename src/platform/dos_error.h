// DOS error codes, the only error vocabulary above the platform layer.
#pragma once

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

int DosErrorFromErrno(int err, HostCallKind kind);

}  // namespace bulletix
