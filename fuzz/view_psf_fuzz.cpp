// Fuzz target: bulletix-view's reading of PSF fonts (versions 1 and 2,
// with their Unicode tables), which a sysop may hand it with --font. Any
// input must be refused with a reason or give a font whose every code page
// 437 glyph can be drawn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "view/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix::view;
  PsfFont font;
  if (bulletix::Failure failure = ParsePsfFont(bulletix::fuzz::AsText(data, size), &font)) {
    if (failure.words.empty()) bulletix::fuzz::Violation("a font refused without a reason");
    return 0;
  }
  int ink = 0;
  for (int character = 0; character < 256; ++character) {
    if (font.cp437Glyph[static_cast<std::size_t>(character)] >= font.glyphCount) {
      bulletix::fuzz::Violation("a code page 437 character without a glyph in the font");
    }
    for (int y = 0; y < font.height; ++y) {
      for (int x = 0; x < font.width; ++x) ink += GlyphPixel(font, static_cast<std::uint8_t>(character), x, y) ? 1 : 0;
    }
  }
  return ink < 0 ? 1 : 0;
}
