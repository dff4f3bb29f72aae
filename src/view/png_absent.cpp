// What bulletix-view has in place of its PNG pictures when it is built
// without libpng and zlib: the program refuses --png before it reads a file
// (view_main.cpp), so these only keep the build whole and say why they fail.
#include "view/png_picture.h"
#include "view/psf_font.h"

namespace bulletix::view {

const bool kPngInBuild = false;

IndexedImage DrawPicture(const Picture&, const PsfFont&) { return IndexedImage{}; }

Failure WritePng(const std::string&, const IndexedImage&) { return FailInWords(kNoPngText); }

Failure LoadPsfFontChain(const std::vector<std::string>&, PsfFont*) { return FailInWords(kNoPngText); }

}  // namespace bulletix::view
