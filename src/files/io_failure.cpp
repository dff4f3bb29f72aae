/*
 * Hands a fatal file failure to the one ending held in processState; registering another replaces
 * it.
 */
#include "files/io_failure.h"

#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix {

void SetIoFailureEnding(IoFailureEnding ending) { processState.ioFailureEnding = ending; }

void FailIo(const Failure& failure, IoSite site, std::string_view fileName) {
  if (IoFailureEnding ending = processState.ioFailureEnding) ending(failure, site, fileName);
  // Also reached should an ending return, which keeps the [[noreturn]] promise.
  os::ExitAtOnce(failure.code);
}

}  // namespace bulletix
