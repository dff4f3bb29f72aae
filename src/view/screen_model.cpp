#include "view/screen_model.h"

#include <algorithm>
#include <utility>

namespace bulletix::view {

namespace {

Screen& CurrentScreen(Canvas& canvas) { return canvas.picture.screens.back(); }

// The largest row index the current screen may use.
int LastUsableRow(const Canvas& canvas) { return kMaxRows - 1 - canvas.rowsBefore; }

// The row to draw into, made when it is not there yet; nullptr once the
// picture is full.
Row* RowToDraw(Canvas& canvas, int row) {
  if (row > LastUsableRow(canvas)) {
    if (!canvas.picture.cutShort) canvas.picture.cutOffset = canvas.offset;
    canvas.picture.cutShort = true;
    return nullptr;
  }
  std::vector<Row>& rows = CurrentScreen(canvas).rows;
  auto index = static_cast<std::size_t>(row);
  if (rows.size() <= index) rows.resize(index + 1);
  return &rows[index];
}

// A row that is to be erased: rows not yet drawn are only made when the blank
// has a colour of its own; an untouched row already shows black blanks.
Row* RowToErase(Canvas& canvas, int row) {
  std::vector<Row>& rows = CurrentScreen(canvas).rows;
  if (row < 0) return nullptr;
  if (static_cast<std::size_t>(row) < rows.size()) return &rows[static_cast<std::size_t>(row)];
  if (canvas.pen.background == 0) return nullptr;
  return RowToDraw(canvas, row);
}

void EraseCells(Canvas& canvas, int row, int first, int last) {
  Row* cells = RowToErase(canvas, row);
  if (cells == nullptr) return;
  Cell blank{' ', canvas.pen.foreground, canvas.pen.background, false};
  for (int column = first; column <= last; ++column) (*cells)[static_cast<std::size_t>(column)] = blank;
}

}  // namespace

int Picture::rowCount() const {
  int count = 0;
  for (const Screen& screen : screens) count += static_cast<int>(screen.rows.size());
  return count;
}

void DrawCharacter(Canvas& canvas, std::uint8_t character) {
  if (Row* cells = RowToDraw(canvas, canvas.row)) {
    (*cells)[static_cast<std::size_t>(canvas.column)] =
        Cell{character, canvas.pen.foreground, canvas.pen.background, canvas.pen.blink};
  }
  if (++canvas.column == kColumns) {
    canvas.column = 0;
    LineFeed(canvas);
  }
}

void CarriageReturn(Canvas& canvas) { canvas.column = 0; }

void LineFeed(Canvas& canvas) { canvas.row = std::min(canvas.row + 1, LastUsableRow(canvas) + 1); }

void Backspace(Canvas& canvas) {
  if (canvas.column > 0) --canvas.column;
}

void Tab(Canvas& canvas) { canvas.column = std::min((canvas.column / 8 + 1) * 8, kColumns - 1); }

void ClearScreen(Canvas& canvas) {
  if (!CurrentScreen(canvas).rows.empty()) {
    canvas.rowsBefore += static_cast<int>(CurrentScreen(canvas).rows.size());
    canvas.picture.screens.emplace_back();
  }
  canvas.row = 0;
  canvas.column = 0;
}

void MoveTo(Canvas& canvas, int row, int column) {
  canvas.row = std::clamp(row, 0, std::max(LastUsableRow(canvas), 0));
  canvas.column = std::clamp(column, 0, kColumns - 1);
}

void MoveBy(Canvas& canvas, int rows, int columns) {
  // Counts are bounded before they are added, so that no sum can overflow.
  MoveTo(canvas, canvas.row + std::clamp(rows, -kMaxRows, kMaxRows),
         canvas.column + std::clamp(columns, -kColumns, kColumns));
}

void EraseToEndOfLine(Canvas& canvas) { EraseCells(canvas, canvas.row, canvas.column, kColumns - 1); }

void EraseToStartOfLine(Canvas& canvas) { EraseCells(canvas, canvas.row, 0, canvas.column); }

void EraseLine(Canvas& canvas) { EraseCells(canvas, canvas.row, 0, kColumns - 1); }

void EraseToEndOfScreen(Canvas& canvas) {
  EraseToEndOfLine(canvas);
  int rows = static_cast<int>(CurrentScreen(canvas).rows.size());
  for (int row = canvas.row + 1; row < rows; ++row) EraseCells(canvas, row, 0, kColumns - 1);
}

void EraseToStartOfScreen(Canvas& canvas) {
  for (int row = 0; row < canvas.row; ++row) EraseCells(canvas, row, 0, kColumns - 1);
  EraseToStartOfLine(canvas);
}

void Warn(Canvas& canvas, std::size_t offset, std::string text) {
  Picture& picture = canvas.picture;
  if (picture.warnings.size() < kMaxWarnings) {
    picture.warnings.push_back(DecodeWarning{offset, std::move(text)});
  } else {
    ++picture.moreWarnings;
  }
}

void DrawVisibly(Canvas& canvas, std::string_view bytes) {
  for (char byte : bytes) DrawCharacter(canvas, static_cast<std::uint8_t>(byte));
}

Picture FinishPicture(Canvas& canvas, std::string_view bytes, std::size_t end) {
  Picture& picture = canvas.picture;
  picture.end = picture.cutShort ? std::min(end, picture.cutOffset) : end;
  // The warnings of the ending are kept past kMaxWarnings: they say where the
  // drawing stopped.
  if (picture.cutShort) {
    picture.warnings.push_back(DecodeWarning{
        picture.cutOffset, "the picture is longer than " + std::to_string(kMaxRows) + " rows; the rest is not drawn"});
  }
  // A Ctrl-Z before a SAUCE record, or at the very end, is how DOS files end;
  // anything else after it is never shown to a caller.
  std::size_t hidden = bytes.size() - std::min(bytes.size(), picture.end + 1);
  bool endedByCtrlZ = picture.end < bytes.size() && static_cast<std::uint8_t>(bytes[picture.end]) == kCtrlZ;
  if (endedByCtrlZ && hidden > 0) {
    picture.warnings.push_back(DecodeWarning{picture.end, "a Ctrl-Z ends the picture here, as on a board; the " +
                                                              std::to_string(hidden) +
                                                              " bytes after it are not drawn"});
  }
  return std::move(picture);
}

}  // namespace bulletix::view
