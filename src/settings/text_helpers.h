// The text operations shared by the control file, the console report, the
// bulletin writers and the host start-up, and the reading of numbers. A blank is the character 32 only;
// a TAB is not a blank for any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/bounded_text.h"

namespace bulletix {

// The text without its leading blanks.
BoundedText TrimLeadingBlanks(std::string_view text);
// (width - length) div 2 blanks in front of the text; nothing behind it. A
// text at least as long as the width is cut to it.
BoundedText CentreText(std::string_view text, std::size_t width);
// The text filled up to the width with `fill`, or cut to it.
BoundedText PadRight(std::string_view text, char fill, std::size_t width);
// a to z made A to Z; every other byte stays.
BoundedText UpperCaseAscii(std::string_view text);
// Replaces every occurrence of `pattern`, found ignoring the case of a to z,
// by `replacement`, left to right, never looking into text already put in;
// the result is cut at `maxLength`.
void ReplaceAll(std::string_view pattern, std::string_view replacement, BoundedText& target, std::size_t maxLength);

// Numbers given as text (control-file values, TASK, -N): leading blanks
// skipped, an optional "+" or "-", then decimal digits or "$" and hexadecimal
// digits; the value must fit a signed 32-bit number. Anything else, trailing
// blanks included, and an empty text make the parse fail, and the result is 0.
struct ParsedNumber {
  std::int32_t value = 0;
  bool ok = false;
};

ParsedNumber ParseNumber(std::string_view text);

}  // namespace bulletix
