#include "writers/ansi_colour.h"

#include <string_view>

#include "platform/io_sites.h"
#include "platform/pc_colours.h"

namespace bulletix {

namespace {

AnsiColourState gState;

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

void AppendColourNumber(TerminalCode& code, char tens, std::uint8_t colour) {
  code.append(tens);
  code.append(AnsiColourDigit(colour));
}

}  // namespace

TerminalCode AnsiForeground(std::uint8_t value) {
  std::uint8_t newBright = (value >> 3) & 1;
  std::uint8_t newBlink = (value >> 7) & 1;
  std::uint8_t shape = kShapeOfTransition[gState.bright + 2 * newBright + 4 * gState.blink + 8 * newBlink];

  TerminalCode code;
  code.append("\x1b[");
  code.append(kShapePrefix[shape]);
  if (RestoresBackground(shape)) {
    AppendColourNumber(code, '4', gState.background);
    code.append(';');
  }
  AppendColourNumber(code, '3', value);
  code.append('m');

  gState.bright = newBright;
  gState.blink = newBlink;
  return code;
}

TerminalCode AnsiBackground(std::uint8_t colour) {
  TerminalCode code;
  if (colour > 7) return code;
  gState.background = colour;
  code.append("\x1b[");
  AppendColourNumber(code, '4', colour);
  code.append('m');
  return code;
}

void AnsiReset(TextFile& bulletin) {
  WriteText(bulletin, "\x1b[0m", io_site::kAnsResetWrite);
  ResetAnsiColourState();
}

void ResetAnsiColourState() { gState = AnsiColourState{}; }

const AnsiColourState& CurrentAnsiColourState() { return gState; }

}  // namespace bulletix
