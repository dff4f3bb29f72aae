// Whole-file operations: the length of a file, erasing one, and putting a
// finished copy in another file's place.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/io_sites.h"
#include "platform/text_file.h"

namespace bulletix {

struct FileLength {
  std::int64_t bytes = 0;
  int error = 0;  // 2 or 3 when there is no such file, 5 when it is no regular file
};

// The length of the named file, from its status (so a read-only file is
// measured like any other).
FileLength TryFileLength(std::string_view name);

// True when both names lead to one existing file (the same entry, whatever
// the case of the names, or two links to it). A name that leads nowhere is no
// file, so the answer is then false; opening it reports why.
bool AreSameFile(std::string_view nameA, std::string_view nameB);

int TryErase(std::string_view name);
void EraseFile(std::string_view name, IoSite site);

struct ReplaceSites {
  IoSite syncCopy;
  IoSite rename;
  IoSite syncDirectory;
};

// Puts the finished `copy` (open for writing) in the place of the file named
// `target`: the copy is written to disk and closed, renamed over the target's
// directory entry (whatever the case of its name) in one step, and the
// directory is written to disk. At no moment is there no target file. The
// rename commits the growth armed for this run (growth_rollback.h).
void ReplaceWithCopy(TextFile& copy, std::string_view target, const ReplaceSites& sites);

}  // namespace bulletix
