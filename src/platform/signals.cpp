#include "platform/signals.h"

#include "platform/growth_rollback.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace bulletix {

namespace {

extern "C" void EndOnSignal(int /*signal*/) {
  // Leaves a terminal in its own colours; invisible anywhere else.
  if (::isatty(STDERR_FILENO) == 1) {
    constexpr char kReset[] = "\x1b[0m";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, kReset, sizeof kReset - 1);
  }
  RollBackGrowth();
  ::_exit(255);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace bulletix
