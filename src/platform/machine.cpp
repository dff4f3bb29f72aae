/*
 * Answers what the program asks of its machine: today's date, free disk space, its own path and a
 * pause. Test builds can fix the date and replace the pause through state held here.
 */
#include "platform/machine.h"

#include <climits>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/fault_injector.h"
#include "platform/os_calls.h"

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
  std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  ::localtime_s(&local, &now);
#else
  ::localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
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
  // Also keeps the division below from dividing by zero.
  if (blockSize == 0) return 0;
  // Dividing first avoids a product that could wrap in 64 bits. With 4096-byte blocks the quotient
  // is 524287, so 524288 blocks (2^31 bytes) saturate.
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

#ifdef BULLETIX_TESTING
namespace {
std::function<void(int)> waitReplacement;
}

void ReplaceWaitsForTesting(std::function<void(int)> replacement) { waitReplacement = std::move(replacement); }
#endif

void WaitMilliseconds(int milliseconds) {
#ifdef BULLETIX_TESTING
  // Comes before the replacement check, so a replaced wait goes through it too.
  TakeInjectedStopAtWait();
  if (waitReplacement) {
    waitReplacement(milliseconds);
    return;
  }
#endif
  os::Sleep(milliseconds);
}

}  // namespace bulletix
