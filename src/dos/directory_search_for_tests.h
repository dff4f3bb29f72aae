// The steps of the directory search that FileExists makes, for the tests
// that look at them one by one.
#pragma once

#include <string_view>

namespace bulletix {

// Returns 0 when an entry of that name exists, 3 (path not found) when a
// directory on the way does not, and otherwise 2 (file not found), or 18 (no
// more files) for a name with wildcards that matches nothing. "*" and "?" in
// the last step match as wildcards ("*" any run of characters, "?" exactly
// one), ignoring the case of a to z, and a pattern ending in ".*" also takes a
// name without any "." ("*.*" takes every entry); "." and ".." never match.
Failure SearchDirectory(std::string_view dosName);

// True when `name` matches the wildcard `pattern`, ignoring the case of a to z.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace bulletix
