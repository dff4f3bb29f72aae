/*
 * Tests the picture's bounds before drawing anything, so a broken one is reported by name rather
 * than met inside a renderer; each row's cells are checked before that row is rendered, and the
 * HTML page comes last.
 */
#include "view_picture_checks.h"

#include "fuzz_support.h"
#include "view/html_page.h"
#include "view/terminal_render.h"

namespace bulletix::fuzz {

void CheckDecodedPicture(const view::Picture& picture, std::size_t inputSize) {
  using namespace bulletix::view;
  if (picture.screens.empty()) Violation("a picture without a screen");
  if (picture.rowCount() > kMaxRows) Violation("more rows than a picture may have");
  // Equality passes: the decoder has then used the whole input.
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

}  // namespace bulletix::fuzz
