// Today's date, from the local clock. Test builds can fix it.
#pragma once

#include <cstdint>

namespace bulletix {

struct CalendarDate {
  std::uint16_t year;
  std::uint16_t month;
  std::uint16_t day;
};

CalendarDate LocalToday();

#ifdef BULLETIX_TESTING
// Makes LocalToday give `date` until ClearTodayForTesting.
void SetTodayForTesting(CalendarDate date);
void ClearTodayForTesting();
#endif

}  // namespace bulletix
