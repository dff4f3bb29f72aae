// The clean-up RunNewsMaintenance ends with when there is no news, for the
// tests that give it a board as it would find one.
#pragma once

#include "runtime/console.h"
#include "settings/run_settings.h"

namespace bulletix {

// When maintenance finds the news file empty or missing there is no news to
// show: the clean-up says so, erases the enabled formats' old bulletins and
// the empty news file, and ends the run. For a missing news file one more
// line names the file it did not find, where, and what it erased.
[[noreturn]] void EmptyNewsCleanup(Console& console, const RunSettings& settings, bool newsFileMissing);

}  // namespace bulletix
