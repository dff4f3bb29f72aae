// Files read as one fixed-size record (the host's configuration records).
// They are opened read-only and leave other programs free to read and write
// them meanwhile. Each operation returns the DOS error code; the caller
// decides what a failure means.
#pragma once

#include <cstddef>
#include <string_view>

#include "dos/dos_error.h"

namespace bulletix {

struct RecordFile {
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();  // releases a file still open, as an ending run leaves it

  int fd = -1;
};

// Opens an existing file (a DOS path text, cut at 79 characters) read-only.
// Access denied (5) also stands for what a DOS share mode would refuse: a name
// that is a directory, and a file on which another process holds a POSIX
// write lock (a host program saving its configuration).
Failure TryOpenRecordFile(RecordFile& file, std::string_view name);

// Reads exactly `size` bytes from the start of the file into `record`: 100
// when the file holds fewer; a longer file is read only up to `size`.
Failure TryReadRecord(RecordFile& file, void* record, std::size_t size);

Failure TryCloseRecordFile(RecordFile& file);

}  // namespace bulletix
