// What every bulletix-view decoder must give for any input: a picture inside
// its bounds whose terminal and HTML output can be made. The fuzz targets of
// the three decoders share it.
#pragma once

#include <cstddef>

#include "view/screen_model.h"

namespace bulletix::fuzz {

// Aborts (a finding for libFuzzer) when the picture decoded from `inputSize`
// bytes breaks a bound; renders every row for the terminal and the whole
// picture as an HTML page.
void CheckDecodedPicture(const view::Picture& picture, std::size_t inputSize);

}  // namespace bulletix::fuzz
