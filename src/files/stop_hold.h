// Steps that must not be cut apart by a stop (a Ctrl-C, a stop signal, a
// Windows console's stop event): the file services hold the stops across
// them, and the stop handlers (signals.h) end the run at the release.
#pragma once

#include "os/os_types.h"

namespace bulletix {

// Holds back every stop signal until ReleaseStopSignals: one that
// comes meanwhile ends the run at the release. For steps that must not be
// cut between them, as the news file's replacement and the commit of the
// archive's growth.
struct HeldStopSignals {
#if defined(_WIN32)
  int previous = 0;  // how many holds were in force before this one
#else
  os::SignalMask previous;  // the signals held before this hold
#endif
};
HeldStopSignals HoldStopSignals();
void ReleaseStopSignals(const HeldStopSignals& held);

#if !defined(_WIN32)
// The stop signals, the set made once: every signal whose default action
// ends the process and that a handler can take, but for SIGPIPE, SIGXFSZ and
// the faults of the program itself. The stop handlers take these, and a hold
// holds them.
const os::SignalMask& StopSignalSet();
#endif

}  // namespace bulletix
