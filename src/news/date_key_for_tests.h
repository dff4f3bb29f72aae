// The padding of the numbers in a date text, for the tests of its edges.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/bounded_text.h"

namespace bulletix {

// The number right-aligned in `width` with zeros in front; wider numbers keep
// every digit.
BoundedText ZeroPad(std::int32_t number, std::size_t width);
// ZeroPad to width 2, cut to 2 characters: 7 gives 07, 123 gives 12.
BoundedText ZeroPad2(std::uint16_t number);

}  // namespace bulletix
