// The control file as bulletix reads it: every line goes through the
// program's own keyword tests (ApplyControlLine), which report each match;
// lint then says, line by line, which keyword matched and what was stored,
// and warns about the traps of the format.
#pragma once

#include <string_view>

#include "lint/lint_report.h"
#include "settings/run_settings.h"

namespace bulletix::lint {

struct ControlLintResult {
  bool read = false;  // false: the file could not be read (the error is written)
  RunSettings settings;
};

// `name` is the -CFG value, or empty for bulletix.ctl in the current
// directory. Writes the findings.
ControlLintResult LintControlFile(std::string_view name, LintOutput& output);

}  // namespace bulletix::lint
