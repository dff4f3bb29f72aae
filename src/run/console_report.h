// The console report: the banner, who the run is for, the maintenance lines,
// the news file read and the bulletins made. With RUNMAINT on it runs the news
// maintenance on the way.
#pragma once

#include "platform/text_file.h"
#include "settings/run_settings.h"

namespace bulletix {

// `maintainedCopy` receives the maintained news file when RUNMAINT is on.
void ShowRunReport(const RunSettings& settings, TextFile& maintainedCopy);

}  // namespace bulletix
