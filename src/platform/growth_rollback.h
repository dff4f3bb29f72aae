// A file that a run appends to and whose growth must not outlive a run that
// stops before its work is committed: the .OLD archive gets this run's expired
// items only if the maintained news file really replaces the old one. Any
// ending before the commit (a runtime error, an orderly stop, a signal) cuts
// the file back to the length it had, so it never keeps half an item and the
// next run does not archive the same items twice.
#pragma once

#include <sys/types.h>

#include "platform/text_file.h"

namespace bulletix {

// Remembers `file` (open) and the length to cut it back to; returns the DOS
// error code when it cannot (no descriptor is left), 0 otherwise.
int ArmGrowthRollback(const TextFile& file, off_t lengthBefore);
// The growth stays: forget the file.
void CommitGrowth();
// Cuts the file back if armed; safe to call from a signal handler.
void RollBackGrowth();

}  // namespace bulletix
