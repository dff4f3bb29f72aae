// Shows screens on standard output as a caller's terminal would, and with
// pausing on waits for Enter where a caller would: before each new screen and
// after every 24 rows, the 25th row of a PC screen holding the prompt.
#pragma once

#include <string>

#include "runtime/standard_streams.h"
#include "view/screen_model.h"
#include "view/view_options.h"

namespace bulletix::view {

inline constexpr int kRowsBeforePause = 24;

// Shows on standard output; the answers come from `answers`.
struct Pager {
  AnswerSource answers;
  std::string pending;  // shown, not yet written: written before each prompt and by FlushPager
  bool pause = false;
  bool colour = false;
  bool onTerminal = false;   // standard output is a terminal that takes control sequences: screens are cleared
  bool inputEchoes = false;  // standard input is a terminal too: an answered prompt is erased
  bool started = false;      // something has been shown
  bool quit = false;         // the viewer answered "q"
  int rowsOnScreen = 0;
};

// The pager for what standard output takes (StartTerminalOutput): by
// default it pauses on a terminal, and sends colours to a terminal that
// takes control sequences unless NO_COLOR is set (`noColour`); it clears
// screens and erases answered prompts only there. A console that takes no
// control sequence gets plain text, even with --colour.
Pager PagerFor(const ViewOptions& options, TerminalOutput output, bool noColour);

// A line of text of the viewer's own (the name of the next file).
void ShowLine(Pager& pager, const std::string& line);
// Starts a new screen: waits when pausing, then clears the terminal (or, on a
// pipe, writes a line holding a form feed).
void StartScreen(Pager& pager);
void ShowScreen(Pager& pager, const Screen& screen);
// Writes what has been shown: at the end of each file, before its messages.
void FlushPager(Pager& pager);

}  // namespace bulletix::view
