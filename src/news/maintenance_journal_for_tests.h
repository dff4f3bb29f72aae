// A journal's text as a run writes it, for the tests that leave one behind as
// a stopped run would.
#pragma once

#include <string>

namespace bulletix {

struct JournalRecord;

// The text of a journal of this version (its `version` is not read).
std::string FormatJournal(const JournalRecord& record);

}  // namespace bulletix
