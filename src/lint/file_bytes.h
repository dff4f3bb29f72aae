// The bytes of a board's file as they stand on the disk, and its lines as
// bulletix reads them (a line ends at CR LF or a lone CR, a lone LF is text,
// a Ctrl-Z ends the file; in a file with no CR but an LF, LF ends a line). Lint looks at these for what the reading
// itself hides: how long a line really is, where a Ctrl-Z stands, which line ends are LF only, and UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"

namespace bulletix::lint {

// Reads the whole of a file open for reading, from its first byte, leaving
// its reading position alone; returns nothing or the failure (100 for a file
// of more than kWholeFileLimit bytes, "larger than 64 MiB").
Failure ReadWholeFile(const TextFile& file, std::string& bytes);

struct PhysicalLine {
  std::size_t offset = 0;         // of its first byte in the file
  std::string_view text;          // without its line end
  std::size_t loneLineFeeds = 0;  // LFs that are text: in a file with CR line ends
};

struct PhysicalFile {
  std::vector<PhysicalLine> lines;  // numbered from 1: lines[0] is line 1
  bool unixLines = false;           // no CR before the end, and LF ends the lines
  bool endsAtCtrlZ = false;
  std::size_t ctrlZOffset = 0;
  std::size_t bytesAfterCtrlZ = 0;

  std::size_t count() const { return lines.size(); }
  const PhysicalLine& line(std::size_t number) const { return lines[number - 1]; }
  std::string_view text(std::size_t number) const {
    return number >= 1 && number <= lines.size() ? lines[number - 1].text : std::string_view();
  }
};

// `bytes` must outlive the result.
PhysicalFile SplitPhysicalLines(std::string_view bytes);

// The host path shown in the report: relative to the current directory when
// it lies below it.
std::string DisplayPath(const std::string& hostPath);

}  // namespace bulletix::lint
