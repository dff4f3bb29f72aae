// UTF-8 text to code page 437, for news files written in today's editors.
// Each line is judged as lint's UTF-8 check judges it, and a line that holds
// no UTF-8 text (code page 437 box art can look like UTF-8 by chance) is kept
// byte for byte. In a line that holds UTF-8 text, a character that code page
// 437 has becomes its byte; typographic variants (curly quotes, dashes,
// ellipsis, odd spaces, rounded and heavy box lines) become their plain
// forms; a letter whose accent code page 437 lacks becomes the plain letter,
// and anything else "?" — each of these last ones is reported with its line
// and column. Bytes that are no UTF-8 are kept as they are (they are most
// likely code page 437 already) and reported; line ends and every other byte
// stay untouched.
#pragma once

#include <string>
#include <string_view>

#include "lint/lint_report.h"

namespace bulletix::lint {

// The name that stands for standard input as IN and standard output as OUT
// (a file of that name is "./-").
inline constexpr std::string_view kStandardStreamName = "-";

struct ConvertRequest {
  std::string input;   // "-": standard input
  std::string output;  // "-": standard output; ignored with inPlace
  bool inPlace = false;
};

// Reads the input, converts it and writes the result, always through a
// temporary file beside the target that is written to disk and renamed over
// it, so the target is never half written; to standard output it goes whole
// at the end, and the report then goes to the error stream. Never writes over
// the input unless inPlace. A file with no line of UTF-8 text is left alone in
// place, and copied unchanged to OUT. Returns the exit status: 0 all converted,
// 1 some characters reported, 2 a file could not be read or written.
int ConvertFileToCp437(const ConvertRequest& request, LintOutput& output);

}  // namespace bulletix::lint
