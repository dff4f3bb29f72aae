/*
 * Turns the system time into a local calendar date, unless a test build has fixed one.
 */
#include "platform/clock.h"

#include <ctime>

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
  // tm_year counts from 1900 and tm_mon from 0: 95 and 0 become 1995 and 1.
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

}  // namespace bulletix
