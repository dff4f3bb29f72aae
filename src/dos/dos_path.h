// DOS path texts ("C:\BBS\NEWS.TXT", "news.txt", "/srv/bbs/news.txt"): the
// drive, the steps below the drive's root, "." and ".." resolved on the text.
// "\" and "/" both separate steps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drives.h"

namespace bulletix {

// The longest name a file of the program is given by; a longer one is cut.
inline constexpr std::size_t kMaxFileNameLength = 79;

struct DosPath {
  int drive = -1;                  // 0 for A:
  std::vector<std::string> steps;  // below the drive's root, in the text's own case
  bool endsWithSeparator = false;
};

// Makes `text` a full path: the current drive when it names none, the drive's
// current directory in front of a relative text, "." and ".." resolved (never
// above the root). Returns false when the text names no drive and there is no
// current drive.
bool NormaliseDosPath(std::string_view text, const DriveTable& drives, DosPath& path);

// The path NormaliseDosPath makes of `text` as its full DOS text in upper
// case ("C:\", "C:\BBS", "C:\BBS\"), as DOS's own path expansion gives it; a
// text that cannot be expanded comes back upper-cased as it is.
std::string ExpandDosPath(std::string_view text, const DriveTable& drives);

bool IsDosSeparator(char c);

}  // namespace bulletix
