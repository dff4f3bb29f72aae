// One font file read as LoadPsfFontChain reads each of its fonts, for the
// tests of single files.
#pragma once

#include <string>

#include "view/psf_font.h"

namespace bulletix::view {

// Reads a font file, gzip'd (.psf.gz) or not.
Failure LoadPsfFont(const std::string& path, PsfFont* font);

}  // namespace bulletix::view
