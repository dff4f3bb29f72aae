// The console report's screen: an 80-column text screen written character by
// character in a colour attribute (foreground + 16 x background, the PC
// colours). It goes to standard error. A row ends after its 80th character, so
// an 80-character rule takes exactly one row and a line end right after a full
// row leaves an empty row.
//
// On a terminal (and with NO_COLOR unset or empty) the attribute is sent as
// SGR sequences; anywhere else no control sequence is written at all, so the
// log of a batch run is plain text. Characters 128 to 255 and the control
// bytes are shown as their code page 437 glyphs in UTF-8 when the locale is
// UTF-8; otherwise 128 to 255 go out as they are and control bytes as "?", so
// no text from a settings file can drive the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bulletix {

inline constexpr int kConsoleColumns = 80;

enum ConsoleColour : std::uint8_t {
  kLightGrey = 7,
  kLightCyan = 11,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// Looks at standard error, NO_COLOR and the locale; attribute 7, column 1.
void ConsoleStart();
void ConsoleSetAttribute(std::uint8_t attribute);
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text = {});
// Clears a terminal and puts the cursor top left; does nothing elsewhere.
void ConsoleClearScreen();
void ConsoleFlush();
// A line of the program's own about a failure, in the terminal's own colours
// and on a row of its own, not cut into rows of 80 columns.
void ConsoleWriteDiagnostic(std::string_view text);
// Flushes and leaves a terminal in its own colours again.
void ConsoleFinish();
// The same for a run that a signal ends: safe inside a signal handler, and
// writes nothing unless a colour was sent.
void ConsoleRestoreAfterSignal();

// The SGR sequence that shows an attribute: ESC "[0;", the foreground (30..37,
// or 90..97 when bright), ";4x" for a background other than black, ";5" for
// blink, "m".
std::string ConsoleSgr(std::uint8_t attribute);

#ifdef BULLETIX_TESTING
// Sends the console into `sink` instead of standard error, as a terminal would
// get it (`terminal`) or as a log file would, with or without UTF-8.
void ConsoleCaptureInto(std::string* sink, bool terminal, bool utf8);
#endif

}  // namespace bulletix
