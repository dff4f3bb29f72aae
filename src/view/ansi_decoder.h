// Decodes an ANSI bulletin: code page 437 text with the SGR colours and
// attributes (0, 1, 5, 30-37, 40-47) and the cursor and erase sequences that
// hand-drawn ANSI files use (H and f, A, B, C, D, J, K, s, u). Every other
// sequence is drawn as it stands, with a warning.
#pragma once

#include <string_view>

#include "view/screen_model.h"

namespace bulletix::view {

// `bytes` is the picture: the file up to its Ctrl-Z or SAUCE record.
Picture DecodeAnsi(std::string_view bytes);

}  // namespace bulletix::view
