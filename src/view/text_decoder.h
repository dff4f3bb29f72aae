// Decodes a plain bulletin (.ASC, .ASL): code page 437 text with line ends and
// form feeds, and no terminal codes.
#pragma once

#include <string_view>

#include "view/screen_model.h"

namespace bulletix::view {

// `bytes` is the picture: the file up to its Ctrl-Z or SAUCE record.
Picture DecodeText(std::string_view bytes);

}  // namespace bulletix::view
