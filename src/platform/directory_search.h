// The DOS directory search (find first) for one name, with every attribute
// bit set: files, hidden and system files and directories all count.
#pragma once

#include <string_view>

#include "platform/dos_error.h"

namespace bulletix {

// Returns 0 when an entry of that name exists, 3 (path not found) when a
// directory on the way does not, and otherwise 2 (file not found), or 18 (no
// more files) for a name with wildcards that matches nothing. "*" and "?" in
// the last step match as wildcards ("*" any run of characters, "?" exactly
// one), ignoring the case of a to z, and a pattern ending in ".*" also takes a
// name without any "." ("*.*" takes every entry); "." and ".." never match.
Failure SearchDirectory(std::string_view dosName);

// True when a directory search for `name` (cut at 79 characters) finds an
// entry: hidden entries and directories count, and wildcards in the last step
// match. `searchError`, when given, receives the search's failure: none when found,
// 3 when a directory on the way is missing, another code (2, 18) when the
// directory holds no such entry.
bool FileExists(std::string_view name, Failure* searchError = nullptr);

// True when `name` matches the wildcard `pattern`, ignoring the case of a to z.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace bulletix
