// Fuzz target: bulletix-view's decoder of a plain (.ASC, .ASL) bulletin, and the terminal
// and HTML output of what it decoded. Any input must give a picture inside
// its bounds, and never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "view/html_page.h"
#include "view/terminal_render.h"
#include "view/text_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix::view;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Picture picture = DecodeText(bytes);
  if (picture.screens.empty() || picture.rowCount() > kMaxRows || picture.end > size ||
      picture.warnings.size() > kMaxWarnings) {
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
  return 0;
}
