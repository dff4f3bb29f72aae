// The checks that concern the bytes of any board file, control file and news
// file alike: LF-only line ends, a Ctrl-Z before the end, UTF-8 text.
#pragma once

#include <string_view>

#include "dos/cp437_text.h"
#include "lint/file_bytes.h"
#include "lint/lint_report.h"

namespace bulletix::lint {

void CheckLineEnds(const PhysicalFile& file, FileFindings& findings);
void CheckCtrlZ(const PhysicalFile& file, FileFindings& findings);
// Every line that holds UTF-8 text; lines starting with `skipPrefix` (the
// comments of a control file) are left alone when it is given.
void CheckUtf8(const PhysicalFile& file, FileFindings& findings, char skipPrefix = '\0');

}  // namespace bulletix::lint
