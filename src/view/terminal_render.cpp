/*
 * Turns a row of cells into UTF-8 text, plain or with SGR colours, comparing each cell with the
 * one before it to send a sequence only on a change.
 */
#include "view/terminal_render.h"

#include "os/cp437.h"
#include "view/pc_palette.h"
#include "view/terminal_render_for_tests.h"

namespace bulletix::view {

namespace {

// A blank on a coloured background still shows, so it is not trimmed.
bool ShowsNothing(const Cell& cell) {
  return (cell.character == ' ' || cell.character == 0 || cell.character == 255) && cell.background == 0;
}

std::string Sgr(const Cell& cell) {
  // Bit 3 picks the bright range: 12 looks up entry 4 and adds 90, while 4 adds 30.
  int foreground = kPcAnsiColour[cell.foreground & 7] + ((cell.foreground & 8) != 0 ? 90 : 30);
  // The leading 0 resets all attributes, which is what turns blink off again.
  std::string sequence =
      "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(40 + kPcAnsiColour[cell.background & 7]);
  if (cell.blink) sequence += ";5";
  return sequence + "m";
}

}  // namespace

std::string RowText(const Row& row) {
  std::string text;
  for (const Cell& cell : row) AppendUtf8(text, Cp437Glyph(cell.character));
  return text;
}

std::string TerminalRow(const Row& row, bool colour) {
  std::size_t end = row.size();
  while (end > 0 && ShowsNothing(row[end - 1])) --end;
  std::string line;
  // Makes the first cell send its colours even when they equal those of a default Cell.
  bool first = true;
  Cell last;
  for (std::size_t i = 0; i < end; ++i) {
    const Cell& cell = row[i];
    if (colour && (first || cell.foreground != last.foreground || cell.background != last.background ||
                   cell.blink != last.blink)) {
      line += Sgr(cell);
    }
    first = false;
    last = cell;
    AppendUtf8(line, Cp437Glyph(cell.character));
  }
  if (colour && end > 0) line += "\x1b[0m";
  return line;
}

}  // namespace bulletix::view
