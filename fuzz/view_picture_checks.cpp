/*
 * Holds a decoded picture to its bounds and, for a bulletin made from the fuzz input, to the rows
 * a model of the board predicts. The bulletin check builds and runs a board, decodes the resulting
 * file and passes the picture through the bounds check first. Only then does it decide whether the
 * picture can be compared with the model, since some boards legitimately show something else. Any
 * broken expectation ends in Violation.
 */
#include "view_picture_checks.h"

#include <array>
#include <string>
#include <vector>

#include "bulletin_model.h"
#include "fuzz_support.h"
#include "view/html_page.h"
#include "view/terminal_render.h"

namespace bulletix::fuzz {

// Each row's cells are checked before that row is rendered. The rendered output is discarded:
// rendering only has to get through any picture.
void CheckDecodedPicture(const view::Picture& picture, std::size_t inputSize) {
  using namespace bulletix::view;
  if (picture.screens.empty()) Violation("a picture without a screen");
  if (picture.rowCount() > kMaxRows) Violation("more rows than a picture may have");
  if (picture.end > inputSize) Violation("the picture ends after its input");
  // The two warnings of the ending are kept past the others' bound.
  if (picture.warnings.size() > kMaxWarnings + 2) Violation("more warnings kept than a picture keeps");
  for (const Screen& screen : picture.screens) {
    for (const Row& row : screen.rows) {
      for (const Cell& cell : row) {
        if (cell.foreground > 15 || cell.background > 7) Violation("a cell outside the PC colours");
      }
      (void)TerminalRow(row, true);
    }
  }
  (void)RenderHtmlPage(picture, "fuzz");
}

namespace {

// Whether every row shows its characters as they stand: no control byte
// (nor DEL, which the viewer warns of) but the clear in front of an item's
// first row.
bool ShownAsTheyStand(const BulletinModel& model) {
  for (const ModelRow& row : model.rows) {
    for (std::size_t k = row.clears() ? 1 : 0; k < row.text.size(); ++k) {
      // Where char is signed, a byte such as 196 would be negative and pass for a control byte
      // without the cast.
      auto c = static_cast<std::uint8_t>(row.text[k]);
      if (c < 32 || c == 127) return false;
    }
  }
  return true;
}

std::vector<ShownRow> ScreenRows(const view::Picture& picture) {
  std::vector<ShownRow> rows;
  for (std::size_t s = 0; s < picture.screens.size(); ++s) {
    const view::Screen& screen = picture.screens[s];
    for (std::size_t r = 0; r < screen.rows.size(); ++r) {
      ShownRow row;
      // The first screen's top row is not marked, as no earlier screen precedes it. Screens of 2,
      // 0 and 3 rows give five rows with only the third marked.
      row.opensScreen = s > 0 && r == 0;
      for (const view::Cell& cell : screen.rows[r])
        row.cells.push_back(ShownCell{cell.character, cell.foreground, cell.background, cell.blink});
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace

void CheckBulletinPicture(const std::uint8_t* data, std::size_t size, BulletinFormat format,
                          view::Picture (*decode)(std::string_view bytes)) {
  // A shorter input cannot fill the board header, so there is no board to build.
  if (size < kBoardHeader) return;
  const std::array<BulletinFormat, 1> formats = {format};
  const FuzzBoard board = BoardFromInput(AsText(data, size), formats);
  const BoardRun run = RunBoard(board);
  if (run.status != 0 || !run.report.empty()) Violation("the run failed", run.report);
  const std::string& bytes = run.bulletins[FormatIndex(format)];
  const view::Picture picture = decode(bytes);
  // The bound here is the size of the bulletin the run wrote, not of the fuzz input.
  CheckDecodedPicture(picture, bytes.size());

  const BulletinModel model = ModelBulletin(board.settings, board.news, false);
  if (TextsHoldCodes(board, format) || !ShownAsTheyStand(model)) return;
  // A model of exactly kMaxRows rows is skipped too, so only pictures below the limit are
  // compared.
  if (model.rows.size() >= static_cast<std::size_t>(view::kMaxRows)) return;
  if (bytes.find(view::kCtrlZ) != std::string::npos) return;  // an .AVT attribute of 26
  // Has to follow the returns above, because the boards they skip may draw warnings without
  // anything being wrong.
  if (!picture.clean()) Violation("bulletix-view warns of a bulletin bulletix wrote", picture.warnings.front().text);
  CheckShownRows(model, board.settings, format, ScreenRows(picture), Decoded::kScreens, "bulletix-view");
}

}  // namespace bulletix::fuzz
