// A wait of a given number of milliseconds (the host start-up waits between
// its attempts to open a record another program holds).
#pragma once

#include <functional>

namespace bulletix {

void WaitMilliseconds(int milliseconds);

#ifdef BULLETIX_TESTING
// Test builds only: every wait calls `replacement` instead of sleeping, so a
// test can see the waits without spending the time. An empty function brings
// the real wait back.
void ReplaceWaitsForTesting(std::function<void(int)> replacement);
#endif

}  // namespace bulletix
