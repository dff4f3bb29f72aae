// The 16 colours of a PC's VGA text screen, in the PC numbering (0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, and the
// bright ones 8 to 15).
#pragma once

#include <cstdint>

namespace bulletix::view {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

inline constexpr Rgb kPcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// ANSI numbers the eight colours in another order (black, red, green, yellow,
// blue, magenta, cyan, white): blue and red, cyan and brown change places.
// The exchange is its own inverse, so the one table turns a PC colour into its
// ANSI number and an ANSI number into its PC colour.
inline constexpr std::uint8_t kPcAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The band between two screens of a picture, in the PNG and the HTML page alike.
inline constexpr std::uint8_t kScreenGapColour = 8;

}  // namespace bulletix::view
