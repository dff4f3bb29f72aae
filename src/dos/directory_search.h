// The DOS directory search (find first) for one name, with every attribute
// bit set: files, hidden and system files and directories all count.
#pragma once

#include <string_view>

#include "dos/dos_error.h"

namespace bulletix {

// True when a directory search for `name` (cut at 79 characters) finds an
// entry: hidden entries and directories count, and wildcards in the last step
// match. `searchError`, when given, receives the search's failure: none when found,
// 3 when a directory on the way is missing, another code (2, 18) when the
// directory holds no such entry.
bool FileExists(std::string_view name, Failure* searchError = nullptr);

}  // namespace bulletix
