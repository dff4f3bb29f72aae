// A console bitmap font in the PSF format (version 1 or 2, as Linux console
// fonts are), with the glyph of every code page 437 character found through
// the font's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::view {

// The default font: the VGA font of Debian's console-setup-linux package.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

struct PsfFont {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::size_t glyphCount = 0;
  std::vector<std::uint8_t> bitmaps;  // glyphCount x height x bytesPerRow, top row first, leftmost pixel in bit 7
  std::array<std::size_t, 256> cp437Glyph{};  // glyph index of each code page 437 byte
  int unmapped = 0;  // code page 437 characters the Unicode table does not name
};

// Reads a font from its bytes (already unpacked); false with a reason when
// they are not a PSF font this viewer can draw with.
bool ParsePsfFont(std::string_view bytes, PsfFont* font, std::string* error);

// Reads a font file, gzip'd (.psf.gz) or not.
bool LoadPsfFont(const std::string& path, PsfFont* font, std::string* error);

// Whether the pixel (x, y) of the glyph for a code page 437 byte is set.
bool GlyphPixel(const PsfFont& font, std::uint8_t character, int x, int y);

}  // namespace bulletix::view
