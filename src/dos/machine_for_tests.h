// What the tests set of the machine: today's date and the waits, which the
// test builds can fix, and the free space's arithmetic, for disks larger than
// the machine's.
#pragma once

#include <cstdint>
#include <functional>

namespace bulletix {

struct CalendarDate;

#ifdef BULLETIX_TESTING
// Makes LocalToday give `date` until ClearTodayForTesting.
void SetTodayForTesting(CalendarDate date);
void ClearTodayForTesting();

// Every wait calls `replacement` instead of sleeping, so a test can see the
// waits without spending the time. An empty function brings the real wait
// back.
void ReplaceWaitsForTesting(std::function<void(int)> replacement);
#endif

// `blocks` times `blockSize`, saturated at 2,147,483,647.
std::int32_t SaturatedFreeBytes(std::uint64_t blocks, std::uint64_t blockSize);

}  // namespace bulletix
