#include "files/physical_lines.h"

namespace bulletix {

PhysicalFile SplitPhysicalLines(std::string_view bytes) {
  PhysicalFile file;
  std::size_t end = bytes.find('\x1a');
  if (end != std::string_view::npos) {
    file.endsAtCtrlZ = true;
    file.ctrlZOffset = end;
    file.bytesAfterCtrlZ = bytes.size() - end - 1;
  } else {
    end = bytes.size();
  }
  // A file with no CR before its end but an LF is a Unix text file: LF ends
  // its lines.
  std::string_view text = bytes.substr(0, end);
  file.unixLines = text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos;
  const char lineEnd = file.unixLines ? '\n' : '\r';
  std::size_t position = 0;
  while (position < end) {
    std::size_t found = text.find(lineEnd, position);
    std::size_t stop = found == std::string_view::npos ? end : found;
    PhysicalLine line;
    line.offset = position;
    line.text = text.substr(position, stop - position);
    if (!file.unixLines) {
      for (char c : line.text)
        if (c == '\n') ++line.loneLineFeeds;
    }
    position = stop;
    if (position < end) {
      ++position;  // the line end
      if (!file.unixLines && position < end && bytes[position] == '\n') ++position;
    }
    line.endLength = position - stop;
    file.lines.push_back(line);
  }
  return file;
}

}  // namespace bulletix
