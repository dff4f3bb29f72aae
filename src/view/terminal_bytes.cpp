#include "view/terminal_bytes.h"

namespace bulletix::view {

void DrawTextByte(Canvas& canvas, std::uint8_t byte, std::size_t offset, bool warn) {
  switch (byte) {
    case 0:
    case 7:
      return;
    case 8:
      Backspace(canvas);
      return;
    case 9:
      Tab(canvas);
      return;
    case 10:
      LineFeed(canvas);
      return;
    case 12:
      ClearScreen(canvas);
      return;
    case 13:
      CarriageReturn(canvas);
      return;
    default:
      break;
  }
  if (warn && (byte < 32 || byte == 127)) {
    Warn(canvas, offset, "control byte " + ByteName(byte) + " is drawn as its symbol");
  }
  DrawCharacter(canvas, byte);
}

std::string ByteName(std::uint8_t byte) {
  std::string number = std::to_string(byte);
  if (byte == 27) return number + " (ESC)";
  if (byte == 127) return number + " (DEL)";
  if (byte < 32) return number + " (^" + static_cast<char>('@' + byte) + ")";
  if (byte < 127) return number + " ('" + static_cast<char>(byte) + "')";
  return number;
}

}  // namespace bulletix::view
