// Decodes an AVATAR bulletin: code page 437 text with the level-0 codes, ^V^A
// attribute, ^V^B blink, ^V^C to ^V^F cursor up, down, left and right, ^V^G
// clear to the end of the line, ^V^H goto, ^Y repeat and ^L clear screen.
// Every other ^V code is drawn as it stands, with a warning.
#pragma once

#include <string_view>

#include "view/screen_model.h"

namespace bulletix::view {

// `bytes` is the picture: the file up to its Ctrl-Z or SAUCE record.
Picture DecodeAvatar(std::string_view bytes);

}  // namespace bulletix::view
