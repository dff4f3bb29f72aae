// A picture drawn with a bitmap font, pixel by pixel, in the 16 PC colours,
// and written as a PNG file. Blink is drawn steady.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/psf_font.h"
#include "view/screen_model.h"

namespace bulletix::view {

// Whether this build draws PNG pictures. A build made without libpng and zlib
// has png_absent.cpp in place of the drawing and the font files: its --help
// ends with kNoPngLine, and --png is refused with kNoPngText and status 2.
extern const bool kPngInBuild;
inline constexpr const char* kNoPngText = "PNG pictures are not in this build of bulletix-view";
inline constexpr const char* kNoPngLine =
    "\nNo PNG pictures in this build (made without libpng): --png ends with status 2.\n";

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // PC colour numbers, row after row
};

// Each cell is one glyph of the font; between two screens lies a band half a
// row high in dark grey. A screen with no rows shows one blank row.
IndexedImage DrawPicture(const Picture& picture, const PsfFont& font);

// Writes the image to `path`; the failure when that fails.
Failure WritePng(const std::string& path, const IndexedImage& image);

}  // namespace bulletix::view
