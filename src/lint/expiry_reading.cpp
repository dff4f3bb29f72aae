/*
 * Names the reason a date text gives no date key by ruling out causes in turn: empty text, wrong
 * layout, impossible day, and whatever then remains is the year.
 */
#include "lint/expiry_reading.h"

#include "lint/shown_text.h"
#include "news/date_key.h"

namespace bulletix::lint {

namespace {

constexpr std::size_t kDateTextLength = 10;

}  // namespace

std::string ExpiryNeverComes(std::string_view expiryDate, bool usDate) {
  if (DateTextToKey(expiryDate, usDate) != kNoDateKey) return "";
  std::string_view text = expiryDate.substr(0, kDateTextLength);
  const char* layout = usDate ? "MM-DD-YYYY" : "DD-MM-YYYY";
  const char* setting = usDate ? "USEUSDATE YES" : "USEUSDATE NO";
  std::string never = ": the item never expires";
  if (text.empty()) return "expiry date line is empty" + never;
  std::string quoted = "expiry date " + Quoted(text);
  DateFields date = ReadDateFields(text, usDate);
  if (!date.ok)
    return quoted + " is not a date in the " + layout + " layout (" + (usDate ? "month and day" : "day and month") +
           " of two digits, a year of four)" + never;
  if (!IsValidDate(date.year, date.month, date.day)) {
    // Swaps day and month to see whether the other setting would accept the date. With USEUSDATE
    // YES, 31-12-2024 reads as month 31, but swapped it is 31 December, so the message points to
    // USEUSDATE NO.
    if (PackDateKey(date.year, date.day, date.month) != kNoDateKey)
      return quoted + " is not a date in the " + layout + " layout that " + setting +
             " selects (it would be one with " + (usDate ? "USEUSDATE NO" : "USEUSDATE YES") + ")" + never;
    return quoted + " names no day of the calendar" + never;
  }
  return quoted + " lies outside the years 1980 to 2107" + never;
}

}  // namespace bulletix::lint
