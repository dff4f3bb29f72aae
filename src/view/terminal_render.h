// A screen for a Linux terminal: UTF-8 glyphs and SGR colour sequences.
#pragma once

#include <string>

#include "view/screen_model.h"

namespace bulletix::view {

// The row as a terminal line (without its line end): blanks that show nothing
// are left off at the end; with colour, each change of attribute is one SGR
// sequence (bright foregrounds as 90-97, blink as 5) and the line ends with
// a reset.
std::string TerminalRow(const Row& row, bool colour);

}  // namespace bulletix::view
