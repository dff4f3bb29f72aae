// The DOS directory search by name (find-first), as a test for whether an
// entry exists. Every kind of entry counts, directories and hidden files
// included. The last step of the name may hold wildcards: "*" stands for any
// run of characters and "?" for any one character, matched without regard to
// the case of a to z; as on DOS, a pattern ending in ".*" also takes a name
// without any ".", so "*.*" takes every entry.
#pragma once

#include <string>
#include <string_view>

namespace bulletix {

// Returns 0 and the host path of the entry found (the first in byte order of
// names when several match), 3 when a directory on the way is missing or the
// drive does not exist, 18 when the directory holds no such entry. The name
// is cut at 79 characters first, as every file name is.
int SearchDirectory(std::string_view dosText, std::string& hostPath);

// True when the entry name `name` matches the last step `pattern`.
bool MatchesDosWildcard(std::string_view name, std::string_view pattern);

}  // namespace bulletix
