// What the tests see of the console: its output caught in a text, and how it
// shows a colour, for every attribute without a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace bulletix {

struct Console;

#ifdef BULLETIX_TESTING
// Sends the console into `sink` instead of standard error, as a terminal would
// get it (`terminal`) or as a log file would, with or without UTF-8.
void ConsoleCaptureInto(Console& console, std::string* sink, bool terminal, bool utf8);
#endif

// The SGR sequence that shows an attribute: ESC "[0;", the foreground (30..37,
// or 90..97 when bright), ";4x" for a background other than black, ";5" for
// blink, "m".
std::string ConsoleSgr(std::uint8_t attribute);

}  // namespace bulletix
