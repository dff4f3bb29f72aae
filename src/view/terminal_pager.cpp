#include "view/terminal_pager.h"

#include "view/terminal_render.h"

namespace bulletix::view {

namespace {

constexpr const char* kPrompt = "-- Enter: more, q: quit --";
// A long picture goes out in pieces of about this size.
constexpr std::size_t kFlushBytes = 64 * 1024;

void Show(Pager& pager, std::string_view text) {
  pager.pending += text;
  if (pager.pending.size() >= kFlushBytes) FlushPager(pager);
}

// Waits for a line from the viewer; "q" quits. At the end of the input the
// viewer is no longer asked.
void WaitForEnter(Pager& pager) {
  Show(pager, kPrompt);
  FlushPager(pager);
  std::string answer;
  bool answered = ReadAnswerLine(pager.answers, answer);
  if (!answered) {
    pager.pause = false;
  } else if (!answer.empty() && (answer[0] == 'q' || answer[0] == 'Q')) {
    pager.quit = true;
  }
  // On a terminal the prompt's row is taken away again (the echoed Enter has
  // moved the cursor below it); elsewhere the prompt keeps a line of its own.
  bool echoed = answered && pager.onTerminal && pager.inputEchoes;
  Show(pager, echoed ? "\x1b[A\r\x1b[2K" : "\n");
}

void PauseIfDue(Pager& pager) {
  if (pager.pause && pager.rowsOnScreen >= kRowsBeforePause) {
    WaitForEnter(pager);
    pager.rowsOnScreen = 0;
  }
}

}  // namespace

Pager PagerFor(const ViewOptions& options, TerminalOutput output, bool noColour) {
  Pager pager;
  pager.onTerminal = output == TerminalOutput::kSequences;
  pager.pause = options.pause == Choice::kOn || (options.pause == Choice::kAuto && output != TerminalOutput::kNone);
  pager.colour = output != TerminalOutput::kPlainText &&
                 (options.colour == Choice::kOn || (options.colour == Choice::kAuto && pager.onTerminal && !noColour));
  return pager;
}

void ShowLine(Pager& pager, const std::string& line) {
  if (pager.quit) return;
  PauseIfDue(pager);
  if (pager.quit) return;
  Show(pager, line);
  Show(pager, "\n");
  ++pager.rowsOnScreen;
  pager.started = true;
}

void StartScreen(Pager& pager) {
  if (pager.quit || !pager.started) return;
  if (pager.pause) WaitForEnter(pager);
  if (pager.quit) return;
  Show(pager, pager.onTerminal ? "\x1b[H\x1b[2J" : "\f\n");
  pager.rowsOnScreen = 0;
}

void ShowScreen(Pager& pager, const Screen& screen) {
  for (const Row& row : screen.rows) {
    if (pager.quit) return;
    ShowLine(pager, TerminalRow(row, pager.colour));
  }
  pager.started = true;
}

void FlushPager(Pager& pager) {
  WriteStandardOutput(pager.pending);
  pager.pending.clear();
}

}  // namespace bulletix::view
