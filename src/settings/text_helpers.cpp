/*
 * Small text and number helpers without shared state: they work on copies and return new values,
 * except ReplaceAll, which rewrites its target. ReplaceAll searches an upper-cased copy and cuts
 * the original at the position found, which works because UpperCaseAscii changes no length.
 */
#include "settings/text_helpers.h"

namespace bulletix {

BoundedText TrimLeadingBlanks(std::string_view text) {
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  return BoundedText(text.substr(blanks));
}

BoundedText CentreText(std::string_view text, std::size_t width) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (text.size() >= width) return BoundedText(text, width);
  BoundedText centred;
  // The division rounds down: 3 characters in a width of 10 get 3 blanks in front.
  centred.append(' ', (width - text.size()) / 2);
  centred.append(text);
  return centred;
}

BoundedText PadRight(std::string_view text, char fill, std::size_t width) {
  BoundedText padded(text, width);
  if (padded.size() < width) padded.append(fill, width - padded.size());
  return padded;
}

BoundedText UpperCaseAscii(std::string_view text) {
  BoundedText upper(text);
  char* c = upper.data();
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (c[i] >= 'a' && c[i] <= 'z') c[i] = static_cast<char>(c[i] - 32);
  return upper;
}

void ReplaceAll(std::string_view pattern, std::string_view replacement, BoundedText& target, std::size_t maxLength) {
  // An empty pattern would match at 0 without shortening rest, and the loop would not end.
  if (pattern.empty()) return;
  BoundedText upperPattern = UpperCaseAscii(pattern);
  BoundedText result;
  BoundedText rest = target;
  for (;;) {
    BoundedText upperRest = UpperCaseAscii(rest);
    std::size_t at = upperRest.view().find(upperPattern.view());
    if (at == std::string_view::npos) break;
    result.append(rest.view().substr(0, at));
    result.append(replacement);
    rest = BoundedText(rest.view().substr(at + upperPattern.size()));
  }
  result.append(rest);
  result.cut(maxLength);
  // Assigned last, so a replacement that views target stays intact during the loop.
  target = result;
}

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
  // The sign comes before the "$": "-$1F" gives -31.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or "$" with no digit behind it fails here, as does a blank text.
  if (i == text.size()) return {};
  // The magnitude may reach 2^31 for a negative number.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return {};
    magnitude = magnitude * base + digit;
    // Tested after each digit, so a long run of digits cannot overflow the 64-bit magnitude.
    if (magnitude > kLimit) return {};
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  // Refuses 2147483648, while -2147483648 passes.
  if (value >= kLimit) return {};
  return {static_cast<std::int32_t>(value), true};
}

}  // namespace bulletix
