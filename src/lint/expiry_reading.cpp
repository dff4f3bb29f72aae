#include "lint/expiry_reading.h"

#include <cstdint>

#include "lint/shown_text.h"
#include "news/date_key.h"
#include "run/number_text.h"

namespace bulletix::lint {

namespace {

constexpr std::size_t kDateTextLength = 10;

struct DateField {
  std::uint16_t value = 0;
  bool ok = false;
};

// A field as the date text layout reads it: positions 1-2, 4-5 and 7-10.
DateField Field(std::string_view text, std::size_t position, std::size_t length) {
  std::string_view field = position < text.size() ? text.substr(position, length) : std::string_view();
  ParsedNumber parsed = ParseNumber(field);
  return {static_cast<std::uint16_t>(parsed.value), parsed.ok};
}

}  // namespace

std::string ExpiryNeverComes(std::string_view expiryDate, bool usDate) {
  if (DateTextToKey(expiryDate, usDate) != kNoDateKey) return "";
  std::string_view text = expiryDate.substr(0, kDateTextLength);
  const char* layout = usDate ? "MM-DD-YYYY" : "DD-MM-YYYY";
  const char* setting = usDate ? "USEUSDATE YES" : "USEUSDATE NO";
  std::string never = ": the item never expires";
  if (text.empty()) return "expiry date line is empty" + never;
  std::string quoted = "expiry date " + Quoted(text);
  DateField first = Field(text, 0, 2);
  DateField second = Field(text, 3, 2);
  DateField year = Field(text, 6, 4);
  if (!first.ok || !second.ok || !year.ok)
    return quoted + " is not a date in the " + layout + " layout (" + (usDate ? "month and day" : "day and month") +
           " of two digits, a year of four)" + never;
  std::uint16_t day = usDate ? second.value : first.value;
  std::uint16_t month = usDate ? first.value : second.value;
  if (!IsValidDate(year.value, month, day)) {
    if (PackDateKey(year.value, day, month) != kNoDateKey)
      return quoted + " is not a date in the " + layout + " layout that " + setting +
             " selects (it would be one with " + (usDate ? "USEUSDATE NO" : "USEUSDATE YES") + ")" + never;
    return quoted + " names no day of the calendar" + never;
  }
  return quoted + " lies outside the years 1980 to 2107" + never;
}

}  // namespace bulletix::lint
