// Ctrl-C and its relatives end the run at once with status 255 and no
// message, as a Ctrl-C does on DOS. A console that has gone away (a closed
// pipe) does not end the run.
#pragma once

#include <csignal>

namespace bulletix {

void InstallSignalHandlers();

// Holds back Ctrl-C, SIGTERM and SIGHUP until ReleaseStopSignals: one that
// comes meanwhile ends the run at the release. For steps that must not be
// cut between them, as the news file's replacement and the commit of the
// archive's growth.
struct HeldStopSignals {
  sigset_t previous;
};
HeldStopSignals HoldStopSignals();
void ReleaseStopSignals(const HeldStopSignals& held);

}  // namespace bulletix
