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

#include <csignal>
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

// The screen of one run: what is shown where, and what was sent.
struct Console {
  bool colour = false;     // SGR sequences go out
  bool utf8 = false;       // code page 437 is shown as UTF-8 (once utf8Known)
  bool utf8Known = false;  // the locale has been asked (or the console says)
  std::uint8_t attribute = kLightGrey;
  int sentAttribute = -1;  // -1: nothing sent yet, or the terminal's own colours again
  int column = 0;
  bool screenIsClear = false;
  std::string pending;  // written out at the end of each call
  // A Windows console: the attribute is set on the console itself (the PC
  // attributes are its own) rather than sent as SGR, and the text goes as
  // UTF-16. `nativeOriginal` is the console's attribute before the run.
  bool native = false;
  std::uint16_t nativeOriginal = 7;
  // Set once a colour has gone out: the one word of the console that the
  // signal handler reads, to give a terminal its own colours back.
  volatile std::sig_atomic_t colourSent = 0;
#ifdef BULLETIX_TESTING
  std::string* sink = nullptr;
  bool captureTerminal = false;
  bool captureUtf8 = false;
#endif
};

// Looks at standard error and NO_COLOR; attribute 7, column 1. The locale is
// asked later, by the first character that is not printable ASCII.
void ConsoleStart(Console& console);
void ConsoleSetAttribute(Console& console, std::uint8_t attribute);
void ConsoleWrite(Console& console, std::string_view text);
void ConsoleWriteLine(Console& console, std::string_view text = {});
// Clears a terminal and puts the cursor top left; does nothing elsewhere.
void ConsoleClearScreen(Console& console);
void ConsoleFlush(Console& console);
// A line of the program's own about a failure, in the terminal's own colours
// and on a row of its own, not cut into rows of 80 columns.
void ConsoleWriteDiagnostic(Console& console, std::string_view text);
// Flushes and leaves a terminal in its own colours again.
void ConsoleFinish(Console& console);
// The same for a run that a signal ends: safe inside a signal handler, and
// writes nothing unless a colour was sent.
void ConsoleRestoreAfterSignal(const Console& console);

}  // namespace bulletix
