/*
 * Turns text into a signed 32-bit number in one pass, working in 64 bits so that overflow is
 * noticed before narrowing.
 */
#include "run/number_text.h"

namespace bulletix {

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or "$" with no digit after it fails here, as does blank text.
  if (i == text.size()) return {};
  // The magnitude may reach 2^31 for a negative number.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return {};
    magnitude = magnitude * base + digit;
    // Testing after each digit keeps the magnitude small enough for the next multiplication.
    if (magnitude > kLimit) return {};
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  // 2147483648 passes the loop but is refused here, while -2147483648 fits.
  if (value >= kLimit) return {};
  return {static_cast<std::int32_t>(value), true};
}

}  // namespace bulletix
