// Opening a host file as DOS opens a file: the open and a status check that
// refuses a directory (DOS cannot open one as a file).
#pragma once

#include <string>

namespace bulletix {

// Opens `hostPath` with the open(2) `flags`; on success stores the
// descriptor in `fd` and returns 0, otherwise returns the DOS error code (5
// for a directory) and leaves no descriptor open.
int OpenHostFile(const std::string& hostPath, int flags, int& fd);

}  // namespace bulletix
