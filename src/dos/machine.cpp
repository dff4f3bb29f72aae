/*
 * Passes questions about the machine to the os layer and fits some answers to what callers expect:
 * a date that cannot be read becomes all zeros, a drive that cannot be asked gives -1, and large
 * numbers are clamped. An ordinary build keeps no state here. With BULLETIX_TESTING, variables in
 * this file can fix the date and replace the waits, and are looked at on each call.
 */
#include "dos/machine.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <limits>
#include <utility>

#include "dos/machine_for_tests.h"
#include "os/fault_injector.h"
#include "os/os_calls.h"

namespace bulletix {

namespace {
#ifdef BULLETIX_TESTING
bool fixed = false;
CalendarDate fixedDate{};
#endif
}  // namespace

CalendarDate LocalToday() {
#ifdef BULLETIX_TESTING
  if (fixed) return fixedDate;
#endif
  std::tm local{};
  bool read = os::LocalTimeNow(local);
  // A clock the system cannot turn into a date is day 0 of month 0 of year
  // 0, which no news date reaches; a year past 65535 stays past 2107.
  if (!read) return {0, 0, 0};
  // tm_year counts from 1900. The clamp has to come before the cast to 16 bits, which would turn
  // year 65600 into 64.
  long year = std::clamp(local.tm_year + 1900L, 0L, 65535L);
  return {static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(local.tm_mon + 1),
          static_cast<std::uint16_t>(local.tm_mday)};
}

#ifdef BULLETIX_TESTING
void SetTodayForTesting(CalendarDate date) {
  fixed = true;
  fixedDate = date;
}
void ClearTodayForTesting() { fixed = false; }
#endif

std::int32_t SaturatedFreeBytes(std::uint64_t blocks, std::uint64_t blockSize) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::int32_t>::max();
  if (blockSize == 0) return 0;
  // Dividing avoids a product that wraps: 1,048,576 blocks of 4,096 bytes exceed the limit of
  // 524,287 blocks, so the result is the maximum.
  if (blocks > kMost / blockSize) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(blocks * blockSize);
}

std::int32_t FreeSpaceOfCurrentDrive() {
  std::uint64_t units = 0;
  std::uint64_t unitSize = 0;
  if (os::AvailableSpace(".", units, unitSize) != 0) return -1;
  return SaturatedFreeBytes(units, unitSize);
}

std::string ProgramPath() { return os::ExecutablePath(); }

const char* EnvironmentValue(const char* name) { return os::EnvironmentValue(name); }

bool EnvironmentHolds(const char* name) {
  const char* value = os::EnvironmentValue(name);
  return value != nullptr && value[0] != '\0';
}

std::string CurrentDirectory() { return os::CurrentDirectory(); }

#ifdef BULLETIX_TESTING
namespace {
std::function<void(int)> waitReplacement;
}

void ReplaceWaitsForTesting(std::function<void(int)> replacement) { waitReplacement = std::move(replacement); }
#endif

void WaitMilliseconds(int milliseconds) {
#ifdef BULLETIX_TESTING
  // Comes before the replacement is tried, so it is reached whether or not the wait is real.
  TakeInjectedStopAtWait();
  if (waitReplacement) {
    waitReplacement(milliseconds);
    return;
  }
#endif
  os::Sleep(milliseconds);
}

}  // namespace bulletix
