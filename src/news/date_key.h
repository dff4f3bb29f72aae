// Dates as maintenance compares them. A DateKey packs a valid date of 1980 to
// 2107 into 16 bits: (year - 1980) x 512 + (month - 1) x 32 + (day - 1), so
// keys compare in calendar order. Every other date, and a text that gives no
// date, is 65535, later than every valid key: such an item never expires.
//
// A date text is "DD-MM-YYYY", or "MM-DD-YYYY" with USEUSDATE: positions 1-2,
// 4-5 and 7-10 are read, 3 and 6 can be anything.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/bounded_text.h"

namespace bulletix {

using DateKey = std::uint16_t;

inline constexpr DateKey kNoDateKey = 65535;
inline constexpr std::uint16_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The month is 1 to 12, the day 1 to its MonthDays entry, and 29 February
// only in a year divisible by 4.
bool IsValidDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
DateKey PackDateKey(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The three fields of a date text in the layout USEUSDATE selects, as read:
// a field that does not convert as a whole counts as 0, and ok is false.
struct DateFields {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
  std::uint16_t year = 0;
  bool ok = false;  // every field converted
};
DateFields ReadDateFields(std::string_view text, bool usDate);
DateKey DateTextToKey(std::string_view text, bool usDate);

// A line that starts as an item's date line does: a date in the layout
// USEUSDATE selects, its fields apart by a character that is no letter or
// digit ("01-12-2026", "01/12/2026"), maybe with more text after it; and one
// that holds nothing else but blanks after it.
bool StartsWithDateText(std::string_view text, bool usDate);
bool IsBareDateText(std::string_view text, bool usDate);

// A date as a 10-character date text in the layout USEUSDATE selects
// ("31-01-2027", "01-31-2027"); today's date so.
BoundedText DateText(std::uint16_t year, std::uint16_t month, std::uint16_t day, bool usDate);
BoundedText TodayDateText(bool usDate);

}  // namespace bulletix
