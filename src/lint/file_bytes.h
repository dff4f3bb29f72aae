// The bytes of a board's file as they stand on the disk (their lines are
// files/physical_lines.h's), and the name the report shows for it.
#pragma once

#include <string>

#include "files/physical_lines.h"
#include "files/text_file.h"

namespace bulletix::lint {

// Reads the whole of a file open for reading, from its first byte, leaving
// its reading position alone; returns nothing or the failure (100 for a file
// of more than kWholeFileLimit bytes, "larger than 64 MiB").
Failure ReadWholeFile(const TextFile& file, std::string& bytes);

// The host path shown in the report: relative to the current directory when
// it lies below it.
std::string DisplayPath(const std::string& hostPath);

}  // namespace bulletix::lint
