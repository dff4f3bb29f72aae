// The ANSI colour sequences of the .ANS bulletin. Colours come in the PC
// text-attribute numbering of the colour settings (0 to 7, 8 bright, 128
// blink; bits 4 to 6 mean nothing here). The builders remember what the
// terminal showing the bulletin has been told so far, so they must be called
// in the order in which their results are written.
#pragma once

#include <cstdint>

#include "platform/text_file.h"
#include "writers/terminal_codes.h"

namespace bulletix {

// What the colour sequences written so far have left switched on. One
// instance lives for the whole run and carries from row to row and from item
// to item of the .ANS bulletin.
struct AnsiColourState {
  std::uint8_t bright = 0;      // bit 3 of the last foreground colour built
  std::uint8_t blink = 0;       // bit 7 of the last foreground colour built
  std::uint8_t background = 0;  // the last background colour built, 0 to 7
};

// The sequence that switches the terminal to the foreground colour `value`.
// An attribute that has to go off can only be switched off with "0" (all
// off), after which the background and what is still wanted are sent again;
// an attribute that has to come on is added; one that stays is not sent.
TerminalCode AnsiForeground(std::uint8_t value);
// ESC "[4Xm" for a background colour 0 to 7; nothing, and no change, above 7.
TerminalCode AnsiBackground(std::uint8_t colour);
// Writes ESC "[0m" (no line end) to the .ANS bulletin and forgets every
// attribute.
void AnsiReset(TextFile& bulletin);
// Puts the colour state to its start values: nothing on, background 0.
void ResetAnsiColourState();

const AnsiColourState& CurrentAnsiColourState();

}  // namespace bulletix
