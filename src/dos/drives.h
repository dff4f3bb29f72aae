// DOS drives on a Linux file system. A drive letter names a host directory
// (BULLETIX_DRIVE_<LETTER>); C: and Z: are the host root unless their variable
// says otherwise. The current drive is the one whose root holds the host's
// current directory.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bulletix {

struct DriveTable {
  // Host directory of each drive A..Z; empty when the drive does not exist.
  std::array<std::string, 26> roots;
  // 0 for A:, 25 for Z:; -1 when no drive's root holds the current directory.
  int currentDrive = -1;
  // The current directory of the current drive below its root, as DOS steps
  // in upper case joined by "\" ("" for the root, "HOME\SYSOP\BBS" below it).
  std::string currentDirectory;
  // The host's own current directory, which that DOS text stands for.
  std::string hostCurrentDirectory;
};

// A to Z as a to z; every other byte as it is.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// True when `name` equals `step` ignoring the case of a to z, as DOS
// matches names.
bool SameNameIgnoringCase(std::string_view name, std::string_view step);

// Reads the drive variables and the current directory as they are now.
DriveTable ReadDriveTable();

}  // namespace bulletix
