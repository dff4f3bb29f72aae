// A row's plain text, for the tests that compare what another reader of a
// bulletin shows with the screens.
#pragma once

#include <string>

#include "view/screen_model.h"

namespace bulletix::view {

// The row's 80 characters as UTF-8 glyphs, trailing blanks included.
std::string RowText(const Row& row);

}  // namespace bulletix::view
