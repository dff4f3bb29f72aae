// The control codes the bulletins carry: the clear-screen code of every
// format and the two AVATAR codes, set attribute and repeat a character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_file.h"
#include "settings/run_settings.h"

namespace bulletix {

// A control sequence built for a row: a few bytes, never more than twelve.
// The room for sixteen makes the record larger than two registers, so that a
// builder hands it back through memory: put together byte by byte in
// registers, it stalled the processor on every code.
struct TerminalCode {
  static constexpr std::size_t kCapacity = 16;
  std::array<char, kCapacity> bytes{};
  std::uint8_t size = 0;

  // Codes are built for every row, so these stay inline; what does not fit
  // the capacity is dropped.
  void append(std::string_view text) {
    for (char c : text) append(c);
  }
  void append(char c) {
    if (size < kCapacity) bytes[size++] = c;
  }
  std::string_view view() const { return {bytes.data(), size}; }
  // NOLINTNEXTLINE(google-explicit-constructor): handed straight to the row writers.
  operator std::string_view() const { return view(); }
};

// Writes the format's clear-screen code, with no line end: the form feed 12,
// and for ANS the form feed followed by ESC "[2J".
void ClearScreen(TextFile& bulletin, BulletinFormat format);

// The AVATAR set-attribute code 22, 1, attribute; the top bit of the
// attribute is always cleared, so no blink is ever sent.
inline TerminalCode AvatarAttribute(std::uint8_t attribute) {
  TerminalCode code;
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
inline TerminalCode AvatarRepeat(char character, std::uint8_t count) {
  TerminalCode code;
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
