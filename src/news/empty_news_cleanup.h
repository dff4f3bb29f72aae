// When maintenance finds the news file empty or missing there is no news to
// show: the clean-up says so, erases the enabled formats' old bulletins and
// the empty news file, and ends the run.
#pragma once

#include "settings/run_settings.h"

namespace bulletix {

[[noreturn]] void EmptyNewsCleanup(const RunSettings& settings);

}  // namespace bulletix
