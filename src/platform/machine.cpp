#include "platform/machine.h"

#include <climits>
#include <ctime>
#include <limits>
#include <utility>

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
  ::localtime_r(&now, &local);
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
  if (blockSize == 0) return 0;
  if (blocks > kMost / blockSize) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(blocks * blockSize);
}

std::int32_t FreeSpaceOfCurrentDrive() {
  struct statvfs info {};
  if (os::Statvfs(".", &info) != 0) return -1;
  // f_bavail counts fragments of f_frsize bytes; old file systems leave it 0.
  std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  return SaturatedFreeBytes(info.f_bavail, unit);
}

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t length = os::ReadLink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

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
