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

std::uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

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
    if (At(code, k) != kCtrlZ) continue;
    Warn(canvas, offset + k,
         std::string("the ") + name + " " + Shown(code) +
             " holds 26, a Ctrl-Z: a board that stops a display file at its first Ctrl-Z cuts the bulletin here");
  }
}

void ApplyCommand(Canvas& canvas, std::string_view code) {
  switch (At(code, 1)) {
    case 1:
      SetAttribute(canvas.pen, At(code, 2));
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
      int row = At(code, 2) == 0 ? 1 : At(code, 2);
      int column = At(code, 3) == 0 ? 1 : At(code, 3);
      MoveTo(canvas, row - 1, column - 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

Picture DecodeAvatar(std::string_view bytes) {
  Canvas canvas;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  std::size_t end = n;
  while (i < n && !canvas.picture.cutShort) {
    canvas.offset = i;
    std::uint8_t byte = At(bytes, i);
    if (byte == kCtrlZ) {
      end = i;
      break;
    }
    if (byte == kClear) {
      ClearScreen(canvas);
      SetAttribute(canvas.pen, kAttributeAfterClear);
      ++i;
    } else if (byte == kRepeat) {
      if (n - i < 3) {
        Warn(canvas, i,
             "the picture ends inside a repeat code (^Y character count): " + Shown(bytes.substr(i)) +
                 "; drawn as it stands");
        DrawVisibly(canvas, bytes.substr(i));
        break;
      }
      std::string_view code = bytes.substr(i, 3);
      WarnOfCtrlZArguments(canvas, code, i, "repeat code");
      // The repeated byte is text, drawn as any other; the count is at most
      // 255, and text wraps and stops at the picture's end as always.
      for (int count = At(code, 2); count > 0; --count) {
        DrawTextByte(canvas, At(code, 1), i + 1, count == At(code, 2));
      }
      i += 3;
    } else if (byte == kCommand) {
      if (i + 1 == n) {
        Warn(canvas, i, "the picture ends inside an AVATAR code: 22 (^V); drawn as it stands");
        DrawVisibly(canvas, bytes.substr(i));
        break;
      }
      std::size_t length = CommandLength(At(bytes, i + 1));
      if (length == 0) {
        // The byte after ^V is decoded again as text.
        Warn(canvas, i, "unknown AVATAR code ^V followed by " + ByteName(At(bytes, i + 1)) + "; drawn as it stands");
        DrawCharacter(canvas, kCommand);
        ++i;
        continue;
      }
      if (n - i < length) {
        Warn(canvas, i, "the picture ends inside an AVATAR code: " + Shown(bytes.substr(i)) + "; drawn as it stands");
        DrawVisibly(canvas, bytes.substr(i));
        break;
      }
      std::string_view code = bytes.substr(i, length);
      WarnOfCtrlZArguments(canvas, code, i, "AVATAR code");
      ApplyCommand(canvas, code);
      i += length;
    } else {
      DrawTextByte(canvas, byte, i);
      ++i;
    }
  }
  return FinishPicture(canvas, bytes, end);
}

}  // namespace bulletix::view
