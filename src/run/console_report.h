// The console report: the banner, who the run is for, the maintenance lines,
// the news file read and the bulletins made. The run sequence writes its parts
// in turn, running the news maintenance between the first two.
#pragma once

#include <cstdint>

#include "runtime/console.h"
#include "settings/run_settings.h"

namespace bulletix {

// The banner, who the run is for, and the rule under them.
void ShowRunHeading(Console& console, const RunSettings& settings);
// Whether maintenance ran and how many items it moved to the archive, and the
// rule under them.
void ShowMaintenanceLines(Console& console, bool maintained, std::uint16_t itemsArchived);
// The news file read and the bulletins made.
void ShowBulletinLines(Console& console, const RunSettings& settings);

}  // namespace bulletix
