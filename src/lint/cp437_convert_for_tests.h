// The conversion of text that ConvertFileToCp437 makes of a file's bytes, for
// the tests of single characters and lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lint/lint_report.h"

namespace bulletix::lint {

// Converts `utf8`; the findings are the reported characters, lines and
// columns counted as an editor counts them (CR LF, LF or CR end a line).
struct Conversion {
  std::string cp437;
  std::size_t converted = 0;  // characters of more than one byte that found a code page 437 form
  std::size_t unmapped = 0;   // characters written as a substitute, and bytes that are no UTF-8
  std::size_t utf8Lines = 0;  // lines that hold UTF-8 text: the lines converted
  std::size_t keptLines = 0;  // lines with bytes from 128 to 255 but no UTF-8 text, kept as they are
};
Conversion ConvertUtf8ToCp437(std::string_view utf8, FileFindings& findings);

}  // namespace bulletix::lint
