// The conversion of text that ConvertFileToCp437 makes of a file's bytes, for
// the tests of single characters and lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/cp437_text.h"
#include "lint/lint_report.h"

namespace bulletix::lint {

// Converts `utf8` and adds the notes to the findings (dos/cp437_text.h).
using Conversion = Cp437Conversion;
Conversion ConvertUtf8ToCp437(std::string_view utf8, FileFindings& findings);

}  // namespace bulletix::lint
