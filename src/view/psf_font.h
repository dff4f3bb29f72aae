// A console bitmap font in the PSF format (version 1 or 2, as Linux console
// fonts are), with the glyph of every code page 437 character found through
// the font's Unicode table; and a chain of such fonts, where each character
// is drawn with the first font that has it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"

namespace bulletix::view {

// The default chain, both from Debian's console-setup-linux package: the VGA
// font with real double-line box drawing and block elements first, then the
// one with the accented letters the first lacks (å ì Å ò).
inline constexpr const char* kDefaultFontPaths[] = {
    "/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
};

struct PsfFont {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::size_t glyphCount = 0;
  std::vector<std::uint8_t> bitmaps;  // glyphCount x height x bytesPerRow, top row first, leftmost pixel in bit 7
  // The glyph of each character the font names: its Unicode table, or for a
  // font without one the code page 437 characters in their byte order.
  std::map<char32_t, std::size_t> unicodeGlyph;
  std::array<std::size_t, 256> cp437Glyph{};  // glyph index of each code page 437 byte
  int unmapped = 0;                           // code page 437 characters drawn with the stand-in glyph ("?")
};

// Reads a font from its bytes (already unpacked); a failure with the reason
// when they are not a PSF font this viewer can draw with.
Failure ParsePsfFont(std::string_view bytes, PsfFont* font);

// A font of the 256 code page 437 glyphs, each taken from the first font of
// the chain that names the character; for one no font names, the first that
// names one of its look-alikes (▶ for ►, β for ß); else the first font's "?".
// It is drawn by cp437Glyph alone and names no Unicode characters. False
// when the fonts are not all of one size: `misfit` is then the first font
// whose size is not the first font's.
bool ChainPsfFonts(const std::vector<PsfFont>& chain, PsfFont* font, std::size_t* misfit);

// Reads the font files and chains them; a failure said as "font PATH: reason"
// when one cannot be read or does not fit the chain.
Failure LoadPsfFontChain(const std::vector<std::string>& paths, PsfFont* font);

// Whether the pixel (x, y) of the glyph for a code page 437 byte is set.
bool GlyphPixel(const PsfFont& font, std::uint8_t character, int x, int y);

}  // namespace bulletix::view
