#include "writers/terminal_codes.h"

#include "dos/io_sites.h"
#include "dos/pc_colours.h"

namespace bulletix {

IoSite ClearScreenSite(BulletinFormat format) {
  constexpr IoSite kSites[kBulletinFormatCount] = {io_site::kAnsClearWrite, io_site::kAscClearWrite,
                                                   io_site::kAslClearWrite, io_site::kAvtClearWrite};
  return kSites[FormatIndex(format)];
}

namespace {

// What a foreground sequence sends in front of the colour: the attributes
// switched on, after an "all off" when one has to go.
constexpr std::string_view kShapePrefix[7] = {
    "",      // 0: colour only
    "0;",    // 1: all off, background again
    "1;",    // 2: bright on
    "0;1;",  // 3: all off, bright on, background again
    "5;",    // 4: blink on
    "0;5;",  // 5: all off, blink on, background again
    "1;5;",  // 6: bright and blink on
};

// Indexed by remembered bright + 2 x new bright + 4 x remembered blink + 8 x new blink.
constexpr std::uint8_t kShapeOfTransition[16] = {0, 1, 2, 0, 1, 1, 3, 3, 4, 5, 6, 4, 0, 5, 2, 0};

bool RestoresBackground(std::uint8_t shape) { return shape == 1 || shape == 3 || shape == 5; }

void AppendColourNumber(RowPiece& code, char tens, std::uint8_t colour) {
  code.append(tens);
  code.append(AnsiColourDigit(colour));
}

}  // namespace

RowPiece AnsiForeground(AnsiColourState& state, std::uint8_t value) {
  std::uint8_t newBright = (value >> 3) & 1;
  std::uint8_t newBlink = (value >> 7) & 1;
  std::uint8_t shape = kShapeOfTransition[state.bright + 2 * newBright + 4 * state.blink + 8 * newBlink];

  RowPiece code;
  code.append("\x1b[");
  code.append(kShapePrefix[shape]);
  if (RestoresBackground(shape)) {
    AppendColourNumber(code, '4', state.background);
    code.append(';');
  }
  AppendColourNumber(code, '3', value);
  code.append('m');

  state.bright = newBright;
  state.blink = newBlink;
  return code;
}

RowPiece AnsiBackground(AnsiColourState& state, std::uint8_t colour) {
  RowPiece code;
  if (colour > 7) return code;
  state.background = colour;
  code.append("\x1b[");
  AppendColourNumber(code, '4', colour);
  code.append('m');
  return code;
}

}  // namespace bulletix
