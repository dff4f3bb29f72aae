// One font file read as LoadPsfFontChain reads each of its fonts, for the
// tests of single files.
#pragma once

#include <string>

namespace bulletix {
struct Failure;
}  // namespace bulletix

namespace bulletix::view {

struct PsfFont;

// Reads a font file, gzip'd (.psf.gz) or not.
Failure LoadPsfFont(const std::string& path, PsfFont* font);

}  // namespace bulletix::view
