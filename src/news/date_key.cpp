/*
 * Converts between date texts, calendar fields and DateKeys. Reading runs from DateField through
 * ReadDateFields to PackDateKey, and writing builds on ZeroPad. Whether fields are numbers and
 * whether they form a real date are separate questions, answered by ReadDateFields and
 * IsValidDate.
 */
#include "news/date_key.h"

#include <cctype>
#include <string>

#include "dos/machine.h"
#include "news/date_key_for_tests.h"
#include "settings/text_helpers.h"

namespace bulletix {

namespace {

// A position past the end yields an empty field, since substr would throw there; a text ending
// inside the field gives what is left.
ParsedNumber DateField(std::string_view text, std::size_t position, std::size_t length) {
  std::string_view field = position < text.size() ? text.substr(position, length) : std::string_view();
  return ParseNumber(field);
}

}  // namespace

bool IsValidDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (month < 1 || month > 12) return false;
  // The month test above must come first, as it keeps this index within the table.
  if (day < 1 || day > kMonthDays[month - 1]) return false;
  return !(month == 2 && day == 29 && year % 4 != 0);
}

DateKey PackDateKey(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (!IsValidDate(year, month, day) || year < 1980 || year > 2107) return kNoDateKey;
  // 31 December 2107 gives 127 x 512 + 11 x 32 + 30 = 65406, still below kNoDateKey; 1 January
  // 1980 gives 0, a valid key.
  return static_cast<DateKey>((year - 1980) * 512 + (month - 1) * 32 + (day - 1));
}

DateFields ReadDateFields(std::string_view text, bool usDate) {
  text = text.substr(0, 10);
  ParsedNumber first = DateField(text, 0, 2);
  ParsedNumber second = DateField(text, 3, 2);
  ParsedNumber year = DateField(text, 6, 4);
  DateFields fields;
  fields.day = static_cast<std::uint16_t>((usDate ? second : first).value);
  fields.month = static_cast<std::uint16_t>((usDate ? first : second).value);
  fields.year = static_cast<std::uint16_t>(year.value);
  fields.ok = first.ok && second.ok && year.ok;
  return fields;
}

DateKey DateTextToKey(std::string_view text, bool usDate) {
  DateFields fields = ReadDateFields(text, usDate);
  // ok needs no test here: a field that failed is 0, which PackDateKey refuses as day, month or
  // year.
  return PackDateKey(fields.year, fields.month, fields.day);
}

BoundedText ZeroPad(std::int32_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  BoundedText padded;
  // The sizes are unsigned, so without this test a longer number would wrap the subtraction.
  if (digits.size() < width) padded.append('0', width - digits.size());
  padded.append(digits);
  return padded;
}

BoundedText ZeroPad2(std::uint16_t number) { return BoundedText(ZeroPad(number, 2), 2); }

BoundedText DateText(std::uint16_t year, std::uint16_t month, std::uint16_t day, bool usDate) {
  BoundedText text = usDate ? ZeroPad2(month) : ZeroPad2(day);
  text.append("-");
  text.append(usDate ? ZeroPad2(day) : ZeroPad2(month));
  text.append("-");
  text.append(std::to_string(year));
  return text;
}

BoundedText TodayDateText(bool usDate) {
  CalendarDate today = LocalToday();
  return DateText(today.year, today.month, today.day, usDate);
}

bool StartsWithDateText(std::string_view text, bool usDate) {
  constexpr std::size_t kDateLength = 10;
  if (text.size() < kDateLength) return false;
  auto apart = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
  // Only the form counts: 99-99-2026 passes, though its key is kNoDateKey.
  return apart(text[2]) && apart(text[5]) && ReadDateFields(text.substr(0, kDateLength), usDate).ok;
}

bool IsBareDateText(std::string_view text, bool usDate) {
  // Only spaces may follow; a tab makes this false.
  return StartsWithDateText(text, usDate) && text.find_first_not_of(' ', 10) == std::string_view::npos;
}

}  // namespace bulletix
