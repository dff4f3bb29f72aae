#include "files/record_file.h"

#include <fcntl.h>

#include <string>

#include "dos/bounded_text.h"
#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/open_file.h"
#include "files/text_file.h"
#include "os/os_calls.h"

namespace bulletix {

namespace {

// True when another process holds a write lock on any part of the file: a
// read lock on the whole file cannot be taken. Taken, it keeps a host program
// from locking the record for writing while it is read, and goes with the
// close. A file system without lock support counts as unlocked.
bool WriteLockedElsewhere(int fd) {
  if (os::TryReadLockWholeFile(fd) == 0) return false;
  return LastSystemCause() == Cause::kPermissionDenied || LastSystemCause() == Cause::kLocked;
}

}  // namespace

RecordFile::~RecordFile() {
  if (fd >= 0) os::Discard(fd);
}

Failure TryOpenRecordFile(RecordFile& file, std::string_view name) {
  if (file.fd >= 0) TryCloseRecordFile(file);
  BoundedText cut(name, kMaxFileNameLength);
  std::string hostPath;
  Failure error = ResolveHostPath(cut.view(), PathIntent::kExisting, hostPath);
  if (error) return error;
  int fd = -1;
  error = OpenHostFileForReading(hostPath, O_RDONLY | O_NOCTTY, fd);
  if (error) return error;
  if (WriteLockedElsewhere(fd)) {
    os::Discard(fd);
    return kAccessDenied;
  }
  file.fd = fd;
  return kDosOk;
}

Failure TryReadRecord(RecordFile& file, void* record, std::size_t size) {
  if (file.fd < 0) return kFileNotOpen;
  auto* bytes = static_cast<char*>(record);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = os::ReadAt(file.fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0) return LastSystemFailure(HostCallKind::kRead);
    if (n == 0) return FailWith(kDiskReadError, Cause::kShortRecord);
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

Failure TryCloseRecordFile(RecordFile& file) {
  if (file.fd < 0) return kFileNotOpen;
  int fd = file.fd;
  file.fd = -1;
  if (os::Close(fd) != 0) return LastSystemFailure(HostCallKind::kOther);
  return kDosOk;
}

}  // namespace bulletix
