#include "runtime/console.h"

#include "dos/pc_colours.h"
#include "os/cp437.h"
#include "os/os_calls.h"
#include "runtime/console_for_tests.h"

namespace bulletix {

namespace {

// What a Windows console is told instead of control sequences: its
// attribute, its screen cleared, the text as UTF-16. Elsewhere there is no
// such console (Console::native is never set) and these do nothing.
void SetNativeAttribute([[maybe_unused]] std::uint16_t attribute) {
#if defined(_WIN32)
  os::SetNativeConsoleAttribute(STDERR_FILENO, attribute);
#endif
}

void ClearNativeScreen() {
#if defined(_WIN32)
  os::ClearNativeConsole(STDERR_FILENO);
#endif
}

void WriteNative([[maybe_unused]] const std::string& text) {
#if defined(_WIN32)
  os::WriteNativeConsole(STDERR_FILENO, text);
#endif
}

// A character as the console shows it: its glyph, never a control code.
// Printable ASCII is the same in every character set; only the first other
// character asks the locale (setlocale reads the locale's files, which a
// report of plain text never needs).
void PutGlyph(Console& console, unsigned char c) {
  if (c >= 32 && c < 127) {
    console.pending.push_back(static_cast<char>(c));
    return;
  }
  if (!console.utf8Known) {
    console.utf8 = os::LocaleIsUtf8();
    console.utf8Known = true;
  }
  if (console.utf8) {
    AppendUtf8(console.pending, Cp437Glyph(c));
  } else if (c < 32 || c == 127) {
    console.pending.push_back('?');
  } else {
    console.pending.push_back(static_cast<char>(c));
  }
}

void PutCharacter(Console& console, unsigned char c) {
  console.screenIsClear = false;
  if (console.colour && console.sentAttribute != console.attribute) {
    if (console.native) {
      ConsoleFlush(console);
      SetNativeAttribute(console.attribute);
    } else {
      console.pending += ConsoleSgr(console.attribute);
    }
    console.sentAttribute = console.attribute;
    console.colourSent = 1;
  }
  PutGlyph(console, c);
  if (++console.column == kConsoleColumns) {
    console.pending.push_back('\n');
    console.column = 0;
  }
}

}  // namespace

std::string ConsoleSgr(std::uint8_t attribute) {
  int foreground = attribute & 7;
  int background = (attribute >> 4) & 7;
  std::string sgr = "\x1b[0;";
  sgr += (attribute & 8) != 0 ? '9' : '3';
  sgr += AnsiColourDigit(foreground);
  if (background != 0) {
    sgr += ";4";
    sgr += AnsiColourDigit(background);
  }
  if ((attribute & 128) != 0) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void ConsoleStart(Console& console) {
  bool terminal = os::IsTerminal(STDERR_FILENO);
  const char* noColour = os::EnvironmentValue("NO_COLOR");
  console.utf8 = false;
  console.utf8Known = false;  // the locale is asked when a character needs it
  console.native = false;
#if defined(_WIN32)
  if (terminal && os::IsNativeConsole(STDERR_FILENO)) {
    console.native = true;
    console.nativeOriginal = os::NativeConsoleAttribute(STDERR_FILENO);
    console.utf8 = true;  // the glyphs go to the console as Unicode
    console.utf8Known = true;
  }
#endif
#ifdef BULLETIX_TESTING
  if (console.sink != nullptr) {
    terminal = console.captureTerminal;
    console.utf8 = console.captureUtf8;
    console.utf8Known = true;
    console.native = false;
  }
#endif
  console.colour = terminal && (noColour == nullptr || *noColour == '\0');
  console.attribute = kLightGrey;
  console.sentAttribute = -1;
  console.column = 0;
  console.screenIsClear = false;
  console.pending.clear();
}

void ConsoleSetAttribute(Console& console, std::uint8_t attribute) { console.attribute = attribute; }

void ConsoleWrite(Console& console, std::string_view text) {
  for (char c : text) PutCharacter(console, static_cast<unsigned char>(c));
  ConsoleFlush(console);
}

void ConsoleWriteLine(Console& console, std::string_view text) {
  for (char c : text) PutCharacter(console, static_cast<unsigned char>(c));
  console.pending.push_back('\n');
  console.column = 0;
  console.screenIsClear = false;
  ConsoleFlush(console);
}

void ConsoleClearScreen(Console& console) {
  // A screen that nothing was written on since its last clear is clear.
  if (console.colour && !console.screenIsClear) {
    if (console.native) {
      ConsoleFlush(console);
      ClearNativeScreen();
    } else {
      console.pending += "\x1b[H\x1b[2J";
    }
  }
  console.screenIsClear = true;
  console.column = 0;
  ConsoleFlush(console);
}

void ConsoleFlush(Console& console) {
  if (console.pending.empty()) return;
#ifdef BULLETIX_TESTING
  if (console.sink != nullptr) {
    *console.sink += console.pending;
    console.pending.clear();
    return;
  }
#endif
  // A console that is gone takes nothing more; the run goes on without it.
  if (console.native) {
    WriteNative(console.pending);
  } else {
    os::RawWriteAll(STDERR_FILENO, console.pending.data(), console.pending.size());
  }
  console.pending.clear();
}

namespace {
// Gives the terminal its own colours back once the report has set one: an
// SGR reset, or the console's attribute from before the run.
void GiveBackTerminalColours(Console& console) {
  if (console.colour && console.sentAttribute != -1) {
    if (console.native) {
      ConsoleFlush(console);
      SetNativeAttribute(console.nativeOriginal);
    } else {
      console.pending += "\x1b[0m";
    }
  }
  console.sentAttribute = -1;
}
}  // namespace

void ConsoleWriteDiagnostic(Console& console, std::string_view text) {
  if (console.column != 0) console.pending.push_back('\n');
  GiveBackTerminalColours(console);
  for (char c : text) PutGlyph(console, static_cast<unsigned char>(c));
  console.pending.push_back('\n');
  console.column = 0;
  console.screenIsClear = false;
  ConsoleFlush(console);
}

void ConsoleFinish(Console& console) {
  GiveBackTerminalColours(console);
  ConsoleFlush(console);
  console.colourSent = 0;
}

void ConsoleRestoreAfterSignal(const Console& console) {
  if (console.colourSent == 0) return;
  if (console.native) {
    SetNativeAttribute(console.nativeOriginal);
    return;
  }
  constexpr char kReset[] = "\x1b[0m";
  os::RawWriteAll(STDERR_FILENO, kReset, sizeof kReset - 1);
}

#ifdef BULLETIX_TESTING
void ConsoleCaptureInto(Console& console, std::string* sink, bool terminal, bool utf8) {
  console.sink = sink;
  console.captureTerminal = terminal;
  console.captureUtf8 = utf8;
}
#endif

}  // namespace bulletix
