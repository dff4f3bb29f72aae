/*
 * Draws a bulletin's bytes on a Canvas, either as plain text or with a format's code taker tried
 * first at each position. Both decoders stop at a Ctrl-Z or once the picture is cut short, and
 * FinishPicture then settles the end and its warnings.
 */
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
  // Adding 64 gives the caret letter: 22 becomes 'V', shown as "22 (^V)".
  if (byte < 32) return number + " (^" + static_cast<char>('@' + byte) + ")";
  if (byte < 127) return number + " ('" + static_cast<char>(byte) + "')";
  return number;
}

Picture DecodeWithCodes(std::string_view bytes, CodeTaker takeCode) {
  Canvas canvas;
  std::size_t i = 0;
  std::size_t end = bytes.size();
  while (i < bytes.size() && !canvas.picture.cutShort) {
    // Set before anything is drawn, since a cut records this offset as the place where drawing
    // stopped.
    canvas.offset = i;
    std::uint8_t byte = ByteAt(bytes, i);
    if (byte == kCtrlZ) {
      end = i;
      break;
    }
    // Zero can't be mistaken for a taken code, whose end lies past `i`; a taker returning `i`
    // itself would loop forever. A byte 26 that the taker consumes inside a code does not end the
    // picture.
    std::size_t next = takeCode(canvas, bytes, i);
    if (next == 0) {
      DrawTextByte(canvas, byte, i);
      next = i + 1;
    }
    i = next;
  }
  return FinishPicture(canvas, bytes, end);
}

std::size_t EndInsideCode(Canvas& canvas, std::string_view bytes, std::size_t offset, const std::string& what) {
  Warn(canvas, offset, "the picture ends inside " + what + "; drawn as it stands");
  DrawVisibly(canvas, bytes.substr(offset));
  return bytes.size();
}

// Reads the byte after `offset`, so the caller must know that there is one.
std::size_t UnknownCode(Canvas& canvas, std::string_view bytes, std::size_t offset, std::string_view code) {
  Warn(canvas, offset,
       "unknown " + std::string(code) + " followed by " + ByteName(ByteAt(bytes, offset + 1)) + "; drawn as it stands");
  DrawCharacter(canvas, ByteAt(bytes, offset));
  return offset + 1;
}

Picture DecodeText(std::string_view bytes) {
  Canvas canvas;
  std::size_t i = 0;
  for (; i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) != kCtrlZ && !canvas.picture.cutShort; ++i) {
    canvas.offset = i;
    DrawTextByte(canvas, static_cast<std::uint8_t>(bytes[i]), i);
  }
  // After a cut `i` is already one past the byte that hit it; FinishPicture goes back to the
  // recorded offset.
  return FinishPicture(canvas, bytes, i);
}

}  // namespace bulletix::view
