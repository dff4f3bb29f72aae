// Numbers given as text (control-file values, TASK, -N): leading blanks
// skipped, an optional "+" or "-", then decimal digits or "$" and hexadecimal
// digits; the value must fit a signed 32-bit number. Anything else, trailing
// blanks included, and an empty text make the parse fail, and the result is 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace bulletix {

struct ParsedNumber {
  std::int32_t value = 0;
  bool ok = false;
};

ParsedNumber ParseNumber(std::string_view text);

}  // namespace bulletix
