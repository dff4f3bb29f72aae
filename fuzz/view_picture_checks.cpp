#include "view_picture_checks.h"

#include <cstdlib>

#include "view/html_page.h"
#include "view/terminal_render.h"

namespace bulletix::fuzz {

void CheckDecodedPicture(const view::Picture& picture, std::size_t inputSize) {
  using namespace bulletix::view;
  if (picture.screens.empty() || picture.rowCount() > kMaxRows || picture.end > inputSize ||
      picture.warnings.size() > kMaxWarnings + 2) {  // and the two warnings of the ending
    std::abort();
  }
  for (const Screen& screen : picture.screens) {
    for (const Row& row : screen.rows) {
      for (const Cell& cell : row) {
        if (cell.foreground > 15 || cell.background > 7) std::abort();
      }
      (void)TerminalRow(row, true);
    }
  }
  (void)RenderHtmlPage(picture, "fuzz");
}

}  // namespace bulletix::fuzz
