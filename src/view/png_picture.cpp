/*
 * Draws a picture into an image of palette numbers and packs that image as a PNG through libpng's
 * simplified API. DrawPicture measures first, then fills rows from the top down; WritePng supplies
 * the palette that gives the numbers their colours. The file is replaced only once the whole PNG
 * exists in memory.
 */
#include "view/png_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos/dos_error.h"
#include "files/whole_file.h"
#include "view/pc_palette.h"

namespace bulletix::view {

const bool kPngInBuild = true;

namespace {

// `top` is a pixel line, not a text row, and the image must already have its full size, as nothing
// here checks bounds.
void DrawRow(IndexedImage& image, int top, const Row& row, const PsfFont& font) {
  for (int column = 0; column < kColumns; ++column) {
    const Cell& cell = row[static_cast<std::size_t>(column)];
    for (int y = 0; y < font.height; ++y) {
      std::size_t line = static_cast<std::size_t>(top + y) * static_cast<std::size_t>(image.width);
      for (int x = 0; x < font.width; ++x) {
        bool ink = GlyphPixel(font, cell.character, x, y);
        image.pixels[line + static_cast<std::size_t>(column * font.width + x)] =
            ink ? static_cast<std::uint8_t>(cell.foreground & 15) : static_cast<std::uint8_t>(cell.background & 7);
      }
    }
  }
}

}  // namespace

IndexedImage DrawPicture(const Picture& picture, const PsfFont& font) {
  const int gap = font.height / 2;
  int rows = 0;
  // An empty screen counts as one row, just as the drawing loop treats it; if the two disagreed,
  // DrawRow would write past the pixels. With a font 16 high, screens of 25 and 0 rows take 26 *
  // 16 + 8 = 424 lines.
  for (const Screen& screen : picture.screens) rows += std::max<int>(static_cast<int>(screen.rows.size()), 1);
  IndexedImage image;
  image.width = kColumns * font.width;
  image.height = rows * font.height + gap * (static_cast<int>(picture.screens.size()) - 1);
  // Filling with the gap colour draws the bands in advance, so the loop below merely skips over
  // them.
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), kScreenGapColour);
  int top = 0;
  for (std::size_t s = 0; s < picture.screens.size(); ++s) {
    if (s > 0) top += gap;
    const Screen& screen = picture.screens[s];
    if (screen.rows.empty()) {
      DrawRow(image, top, Row{}, font);
      top += font.height;
    }
    for (const Row& row : screen.rows) {
      DrawRow(image, top, row, font);
      top += font.height;
    }
  }
  return image;
}

Failure WritePng(const std::string& path, const IndexedImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  // Each pixel is a one-byte index into the colour map, so the row stride passed below is simply
  // the width.
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = 16;
  std::uint8_t colourMap[16 * 3];
  for (std::size_t i = 0; i < 16; ++i) {
    colourMap[3 * i] = kPcPalette[i].red;
    colourMap[3 * i + 1] = kPcPalette[i].green;
    colourMap[3 * i + 2] = kPcPalette[i].blue;
  }
  // Made in memory, then written in one step like every file the programs write.
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size needed; the second one writes the bytes.
  bool measured = png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width, colourMap) != 0;
  std::string bytes(measured ? size : 0, '\0');
  bool made = measured &&
              png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width, colourMap) != 0;
  Failure failure = made ? Failure() : FailInWords(png.message);
  png_image_free(&png);
  if (failure) return failure;
  bytes.resize(size);
  return ReplaceHostFile(path, bytes);
}

}  // namespace bulletix::view
