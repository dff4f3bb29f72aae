/*
 * Each wait goes to the operating system's sleep or, in test builds, to a replacement function for
 * as long as one is set.
 */
#include "platform/wait.h"

#include <utility>

#include "platform/os_calls.h"

namespace bulletix {

#ifdef BULLETIX_TESTING
namespace {
std::function<void(int)> waitReplacement;
}

void ReplaceWaitsForTesting(std::function<void(int)> replacement) { waitReplacement = std::move(replacement); }
#endif

void WaitMilliseconds(int milliseconds) {
#ifdef BULLETIX_TESTING
  if (waitReplacement) {
    waitReplacement(milliseconds);
    return;
  }
#endif
  os::Sleep(milliseconds);
}

}  // namespace bulletix
