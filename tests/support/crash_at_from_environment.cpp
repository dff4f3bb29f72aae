// Linked into a test build of bulletix (bulletix_crash_at): before main
// runs, BULLETIX_TEST_CRASH_AT=N arms the crash injector, so the process
// kills itself before its Nth file operation, as a crash or a power cut
// would end it; BULLETIX_TEST_STOP_AT=N stops it there as a Ctrl-C would, and
// BULLETIX_TEST_STOP_AT=wait as it first waits; BULLETIX_TEST_STOP_SIGNAL=S
// makes the stop the signal numbered S (POSIX systems);
// BULLETIX_TEST_FAIL_AT=N fails its Nth file operation alone with the error
// number BULLETIX_TEST_FAIL_ERRNO (EIO when unset), as a failing drive or a
// full disk would. BULLETIX_TEST_TODAY=
// YYYY-MM-DD sets its clock to that day.
// The safety tests start it as a process of its own on every system, where
// fork is not to be had.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "os/fault_injector.h"

namespace {
struct ArmFromEnvironment {
  ArmFromEnvironment() {
    if (const char* at = std::getenv("BULLETIX_TEST_CRASH_AT")) bulletix::ArmCrashInjector(std::atol(at));
    if (const char* at = std::getenv("BULLETIX_TEST_STOP_AT")) {
      const char* signal = std::getenv("BULLETIX_TEST_STOP_SIGNAL");
      int number = signal != nullptr ? std::atoi(signal) : 0;
      if (std::string_view(at) == "wait") {
        bulletix::ArmStopAtFirstWait(number);
      } else {
        bulletix::ArmStopInjector(std::atol(at), number);
      }
    }
    if (const char* at = std::getenv("BULLETIX_TEST_FAIL_AT")) {
      const char* err = std::getenv("BULLETIX_TEST_FAIL_ERRNO");
      bulletix::ArmFaultInjector(std::atol(at), err != nullptr ? std::atoi(err) : EIO, false);
    }
    if (const char* today = std::getenv("BULLETIX_TEST_TODAY")) {
      unsigned year = 0;
      unsigned month = 0;
      unsigned day = 0;
      if (std::sscanf(today, "%u-%u-%u", &year, &month, &day) == 3)
        bulletix::SetTodayForTesting(
            {static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(day)});
    }
  }
};
const ArmFromEnvironment arm;
}  // namespace
