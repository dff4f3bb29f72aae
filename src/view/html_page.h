// A picture as one standalone HTML page: the screens one below the other,
// each row a line of monospace cells in the PC colours, every character its
// Unicode glyph. The page fetches nothing and runs no script; its grid of
// 8 x 16 pixel cells and the band between screens match the PNG picture.
#pragma once

#include <string>
#include <string_view>

#include "view/screen_model.h"

namespace bulletix::view {

// `title` is the page's title, as UTF-8.
std::string RenderHtmlPage(const Picture& picture, std::string_view title);

}  // namespace bulletix::view
