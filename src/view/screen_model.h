// The screen a caller's terminal shows: 80 columns of cells, each a code page
// 437 character in a foreground, a background and a blink attribute. A picture
// is the screens a bulletin shows one after another: a clear (form feed, ANSI
// erase-display, AVATAR ^L) ends one screen and starts the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::view {

inline constexpr int kColumns = 80;
// Bounds that keep a hostile file from growing the picture without end: far
// beyond any bulletin (a hundred items of news is about 800 rows).
inline constexpr int kMaxRows = 5000;  // all screens of a picture together
// Warnings kept with their text; the rest are counted. The warnings of how the
// picture ends (cut short, a Ctrl-Z with bytes after it) are kept beyond it.
inline constexpr std::size_t kMaxWarnings = 100;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;  // 0..15, the PC colours (8 and above bright)
  std::uint8_t background = 0;  // 0..7
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Row = std::array<Cell, kColumns>;

// The rows of one screen that hold something; rows below the last written one
// are not kept.
struct Screen {
  std::vector<Row> rows;
};

struct DecodeWarning {
  std::size_t offset = 0;  // byte offset in the file
  std::string text;
};

struct Picture {
  std::vector<Screen> screens;  // at least one
  std::vector<DecodeWarning> warnings;
  std::size_t moreWarnings = 0;  // warnings beyond kMaxWarnings, counted only
  bool cutShort = false;         // the picture reached kMaxRows; the rest was not decoded
  std::size_t cutOffset = 0;     // where that happened
  std::size_t end = 0;           // where decoding stopped: a Ctrl-Z, the cut, or the end of the bytes

  bool clean() const { return warnings.empty() && moreWarnings == 0 && !cutShort; }
  int rowCount() const;
};

// The attribute that the next character is drawn in.
struct Pen {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
};

// A terminal drawing into a picture: the cursor, the pen, the saved cursor.
// The cursor's row counts from the top of the current screen; it never leaves
// the 80 columns, and drawing stops for good when the picture is full.
struct Canvas {
  Picture picture;
  int row = 0;
  int column = 0;
  Pen pen;
  int savedRow = 0;
  int savedColumn = 0;
  std::size_t offset = 0;  // of the byte being decoded, for warnings
  int rowsBefore = 0;      // rows of the screens before the current one

  Canvas() { picture.screens.emplace_back(); }
};

// Draws the character at the cursor in the pen and moves on; after the 80th
// column the cursor goes to the start of the next row at once, as on a PC.
void DrawCharacter(Canvas& canvas, std::uint8_t character);
void CarriageReturn(Canvas& canvas);
void LineFeed(Canvas& canvas);
void Backspace(Canvas& canvas);
void Tab(Canvas& canvas);  // to the next multiple of 8 columns, never past column 80
// A clear: a screen that holds something is finished and a new one starts;
// the cursor goes home.
void ClearScreen(Canvas& canvas);
// Cursor moves, each bounded by the screen.
void MoveTo(Canvas& canvas, int row, int column);  // 0-based
void MoveBy(Canvas& canvas, int rows, int columns);
// Erasing paints blanks in the pen's colours.
void EraseToEndOfLine(Canvas& canvas);
void EraseToStartOfLine(Canvas& canvas);
void EraseLine(Canvas& canvas);
void EraseToEndOfScreen(Canvas& canvas);
void EraseToStartOfScreen(Canvas& canvas);

void Warn(Canvas& canvas, std::size_t offset, std::string text);

// Draws bytes as they stand, so that a code the decoder does not know is seen
// in the picture: control bytes show as their code page 437 symbols (ESC as an
// arrow).
void DrawVisibly(Canvas& canvas, std::string_view bytes);

// The picture once its bytes have been decoded up to end (a Ctrl-Z, or the
// end of the bytes). A picture cut short says so in a warning, and so does a
// Ctrl-Z with bytes after it that are never shown.
Picture FinishPicture(Canvas& canvas, std::string_view bytes, std::size_t end);

// The byte that ends a picture where it stands as a character, as on a board.
inline constexpr std::uint8_t kCtrlZ = 26;

}  // namespace bulletix::view
