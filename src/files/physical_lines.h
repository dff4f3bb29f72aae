// A text file's lines as the program reads them, found in its bytes: a line
// ends at CR LF or a lone CR, a lone LF is text, a Ctrl-Z ends the file; in a
// file with no CR before its end but an LF, LF ends a line. Lint looks at
// these for what the reading itself hides (how long a line really is, where a
// Ctrl-Z stands, which line ends are LF only), and bulletix-news finds the
// items it changes in them, every other byte as it was.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bulletix {

struct PhysicalLine {
  std::size_t offset = 0;         // of its first byte in the file
  std::string_view text;          // without its line end
  std::size_t loneLineFeeds = 0;  // LFs that are text: in a file with CR line ends
  std::size_t endLength = 0;      // of its line end: 2 for CR LF, 1, or 0 where the text ends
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

}  // namespace bulletix
