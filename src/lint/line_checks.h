// The checks that concern the bytes of any board file, control file and news
// file alike: LF-only line ends, a Ctrl-Z before the end, UTF-8 text.
#pragma once

#include <string_view>

#include "lint/file_bytes.h"
#include "lint/lint_report.h"

namespace bulletix::lint {

// Whether a line holds a character taken for UTF-8 text. Code page 437 art
// can form valid UTF-8 by chance: a line or block character (196 to 223)
// followed by a box or shade character (176 to 191), as in "─┐" or "═╗".
// Such a pair is taken for code page 437; every other UTF-8 character is
// taken for UTF-8 text. The UTF-8 check and the converter judge alike.
bool HoldsUtf8Text(std::string_view line);

void CheckLineEnds(const PhysicalFile& file, FileFindings& findings);
void CheckCtrlZ(const PhysicalFile& file, FileFindings& findings);
// Every line that holds UTF-8 text; lines starting with `skipPrefix` (the
// comments of a control file) are left alone when it is given.
void CheckUtf8(const PhysicalFile& file, FileFindings& findings, char skipPrefix = '\0');

}  // namespace bulletix::lint
