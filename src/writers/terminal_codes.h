// The control codes the bulletins carry: the clear-screen code of every
// format, the ANSI colour sequences of the .ANS bulletin, and the two AVATAR
// codes, set attribute and repeat a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/text_file.h"
#include "settings/run_settings.h"
#include "writers/bulletin_layout.h"

namespace bulletix {

// The format's clear-screen code, which goes in front of every item with
// USECLEAR YES: the form feed 12, and for ANS the form feed followed by
// ESC "[2J".
inline std::string_view ClearScreenCode(BulletinFormat format) {
  return format == BulletinFormat::ANS ? std::string_view("\f\x1b[2J") : std::string_view("\f");
}
// The writes of the clear-screen code, each format's own.
IoSite ClearScreenSite(BulletinFormat format);

// The ANSI colours of the .ANS bulletin come in the PC text-attribute
// numbering of the colour settings (0 to 7, 8 bright, 128 blink; bits 4 to 6
// mean nothing here). Each sequence sends only what changed since the ones
// before it, so the builders are handed what those have left switched on,
// and must be called in the order in which their results are written.
struct AnsiColourState {
  std::uint8_t bright = 0;      // bit 3 of the last foreground colour built
  std::uint8_t blink = 0;       // bit 7 of the last foreground colour built
  std::uint8_t background = 0;  // the last background colour built, 0 to 7
};

// The sequence that switches the terminal to the foreground colour `value`.
// An attribute that has to go off can only be switched off with "0" (all
// off), after which the background and what is still wanted are sent again;
// an attribute that has to come on is added; one that stays is not sent.
RowPiece AnsiForeground(AnsiColourState& state, std::uint8_t value);
// ESC "[4Xm" for a background colour 0 to 7; nothing, and no change, above 7.
RowPiece AnsiBackground(AnsiColourState& state, std::uint8_t colour);
// ESC "[0m", after which nothing is on: the state is then AnsiColourState{}.
inline constexpr std::string_view kAnsiReset = "\x1b[0m";

// The AVATAR set-attribute code 22, 1, attribute; the top bit of the
// attribute is always cleared, so no blink is ever sent.
inline RowPiece AvatarAttribute(std::uint8_t attribute) {
  RowPiece code;
  code.append('\x16');
  code.append('\x01');
  code.append(static_cast<char>(attribute & 0x7F));
  return code;
}
// The AVATAR repeat code 25, character, count: the terminal shows the
// character `count` times (0 included, which shows nothing). A count of 26
// would be a Ctrl-Z, where a board that stops a display file at its first
// Ctrl-Z cuts the bulletin; that run is a repeat of 25 and the character
// itself (25, character, 25, character), the same screen without byte 26.
inline RowPiece AvatarRepeat(char character, std::uint8_t count) {
  RowPiece code;
  code.append('\x19');
  code.append(character);
  if (count == static_cast<std::uint8_t>(kCtrlZ)) {
    code.append(static_cast<char>(kCtrlZ - 1));  // the count 25
    code.append(character);
  } else {
    code.append(static_cast<char>(count));
  }
  return code;
}

}  // namespace bulletix
