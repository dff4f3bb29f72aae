// How the console shows a colour, for the tests that check every attribute
// without a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace bulletix {

// The SGR sequence that shows an attribute: ESC "[0;", the foreground (30..37,
// or 90..97 when bright), ";4x" for a background other than black, ";5" for
// blink, "m".
std::string ConsoleSgr(std::uint8_t attribute);

}  // namespace bulletix
