#include "view/avatar_decoder.h"

#include <cstdint>
#include <string>

#include "view/terminal_bytes.h"

namespace bulletix::view {

namespace {

constexpr std::uint8_t kClear = 12;
constexpr std::uint8_t kCommand = 22;  // ^V
constexpr std::uint8_t kRepeat = 25;   // ^Y
// An AVATAR terminal's attribute after a clear: cyan on black.
constexpr std::uint8_t kAttributeAfterClear = 3;

void SetAttribute(Pen& pen, std::uint8_t attribute) {
  pen.foreground = attribute & 15;
  pen.background = (attribute >> 4) & 7;
  pen.blink = false;  // the top bit is not blink here: ^V^B is
}

// How many bytes the ^V code with this command byte takes, the ^V included;
// 0 for a command that is not a level-0 code.
std::size_t CommandLength(std::uint8_t command) {
  switch (command) {
    case 1:
      return 3;  // ^V ^A attribute
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      return 2;
    case 8:
      return 4;  // ^V ^H row column
    default:
      return 0;
  }
}

std::string Shown(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(static_cast<std::uint8_t>(c));
  }
  return text;
}

// A code's argument that is a Ctrl-Z is taken as the argument, as an AVATAR
// terminal takes it, but a board that stops sending a display file at its
// first Ctrl-Z never sends the rest.
void WarnOfCtrlZArguments(Canvas& canvas, std::string_view code, std::size_t offset, const char* name) {
  for (std::size_t k = 1; k < code.size(); ++k) {
    if (ByteAt(code, k) != kCtrlZ) continue;
    Warn(canvas, offset + k,
         std::string("the ") + name + " " + Shown(code) +
             " holds 26, a Ctrl-Z: a board that stops a display file at its first Ctrl-Z cuts the bulletin here");
  }
}

void ApplyCommand(Canvas& canvas, std::string_view code) {
  switch (ByteAt(code, 1)) {
    case 1:
      SetAttribute(canvas.pen, ByteAt(code, 2));
      break;
    case 2:
      canvas.pen.blink = true;
      break;
    case 3:
      MoveBy(canvas, -1, 0);
      break;
    case 4:
      MoveBy(canvas, 1, 0);
      break;
    case 5:
      MoveBy(canvas, 0, -1);
      break;
    case 6:
      MoveBy(canvas, 0, 1);
      break;
    case 7:
      EraseToEndOfLine(canvas);
      break;
    case 8: {
      // Row and column count from 1; 0 is taken as 1.
      int row = ByteAt(code, 2) == 0 ? 1 : ByteAt(code, 2);
      int column = ByteAt(code, 3) == 0 ? 1 : ByteAt(code, 3);
      MoveTo(canvas, row - 1, column - 1);
      break;
    }
    default:
      break;
  }
}

// Takes the AVATAR code at `i`; 0 when none starts there.
std::size_t TakeCode(Canvas& canvas, std::string_view bytes, std::size_t i) {
  const std::size_t n = bytes.size();
  std::uint8_t byte = ByteAt(bytes, i);
  if (byte == kClear) {
    ClearScreen(canvas);
    SetAttribute(canvas.pen, kAttributeAfterClear);
    return i + 1;
  }
  if (byte == kRepeat) {
    if (n - i < 3)
      return EndInsideCode(canvas, bytes, i, "a repeat code (^Y character count): " + Shown(bytes.substr(i)));
    std::string_view code = bytes.substr(i, 3);
    WarnOfCtrlZArguments(canvas, code, i, "repeat code");
    // The repeated byte is text, drawn as any other; the count is at most
    // 255, and text wraps and stops at the picture's end as always.
    for (int count = ByteAt(code, 2); count > 0; --count) {
      DrawTextByte(canvas, ByteAt(code, 1), i + 1, count == ByteAt(code, 2));
    }
    return i + 3;
  }
  if (byte != kCommand) return 0;
  if (i + 1 == n) return EndInsideCode(canvas, bytes, i, "an AVATAR code: 22 (^V)");
  std::size_t length = CommandLength(ByteAt(bytes, i + 1));
  if (length == 0) return UnknownCode(canvas, bytes, i, "AVATAR code ^V");
  if (n - i < length) return EndInsideCode(canvas, bytes, i, "an AVATAR code: " + Shown(bytes.substr(i)));
  std::string_view code = bytes.substr(i, length);
  WarnOfCtrlZArguments(canvas, code, i, "AVATAR code");
  ApplyCommand(canvas, code);
  return i + length;
}

}  // namespace

Picture DecodeAvatar(std::string_view bytes) { return DecodeWithCodes(bytes, TakeCode); }

}  // namespace bulletix::view
