// The PC's eight base colours (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey; 8 to 15 are their bright forms) and ANSI's
// numbering of them (black, red, green, yellow, blue, magenta, cyan, white):
// blue and red, cyan and brown change places. The exchange is its own
// inverse, so the one table turns a PC colour into its ANSI number and an
// ANSI number into its PC colour. The bulletins, the console and the viewer
// all use it.
#pragma once

#include <cstdint>

namespace bulletix {

inline constexpr std::uint8_t kPcAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The ANSI digit of a PC colour's base (its low three bits).
inline constexpr char AnsiColourDigit(int colour) { return static_cast<char>('0' + kPcAnsiColour[colour & 7]); }

}  // namespace bulletix
