// Why an expiry date never comes: the date text does not give a date in the
// layout USEUSDATE selects, or names no day of the calendar, or lies outside
// the years a DateKey holds.
#pragma once

#include <string>
#include <string_view>

namespace bulletix::lint {

// Empty when the date is one maintenance can reach.
std::string ExpiryNeverComes(std::string_view expiryDate, bool usDate);

}  // namespace bulletix::lint
