// The news file as the bulletin passes read it (NewsReader and the writers'
// body reading) and as news maintenance reads it (lines of 69, the exact
// separator, the expiry dates as DateKeys), with a warning at every line
// where what the sysop wrote is not what those readings make of it, and a
// summary of the items and their expiry.
#pragma once

#include "lint/lint_report.h"
#include "settings/run_settings.h"

namespace bulletix::lint {

// False when the news file cannot be read (the error is written).
bool LintNewsFile(const RunSettings& settings, LintOutput& output);

}  // namespace bulletix::lint
