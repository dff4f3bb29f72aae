/*
 * Ends the run on an I/O failure: the installed ending goes first, and if it returns, the process
 * still exits with the error code.
 */
#include "platform/io_failure.h"

#include "platform/os_calls.h"
#include "platform/process_state.h"

namespace bulletix {

void SetIoFailureEnding(IoFailureEnding ending) { processState.ioFailureEnding = ending; }

void FailIo(int errorCode, IoSite site, std::string_view fileName) {
  if (IoFailureEnding ending = processState.ioFailureEnding) ending(errorCode, site, fileName);
  os::ExitAtOnce(errorCode);
}

}  // namespace bulletix
