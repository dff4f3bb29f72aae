// The standard streams as the programs use them for what they show: every
// text goes out whole and at once (no buffer holds it back, so it stands in
// the order it was written with the other stream's), whether a stream is a
// terminal, and the answers a pager reads from standard input or from the
// terminal itself.
#pragma once

#include <string>
#include <string_view>

namespace bulletix {

enum class StandardStream { kInput = 0, kOutput = 1, kError = 2 };

// Writes all of `text` to standard output or standard error. A stream that
// has gone away (a reader that closed its pipe) takes nothing more, and the
// program goes on: the answer is then false.
bool WriteToStream(StandardStream stream, std::string_view text);
inline bool WriteStandardOutput(std::string_view text) { return WriteToStream(StandardStream::kOutput, text); }
inline bool WriteStandardError(std::string_view text) { return WriteToStream(StandardStream::kError, text); }

bool IsTerminal(StandardStream stream);

// What standard output takes of what a pager shows a terminal.
enum class TerminalOutput {
  kNone,       // no terminal: a file or a pipe
  kSequences,  // control sequences and UTF-8
  kPlainText,  // a console that takes no control sequence (an old Windows console)
};
// Readies standard output for a pager's screens. A Linux terminal takes the
// control sequences as it is; a Windows console is asked for its
// virtual-terminal processing (kPlainText when it refuses), and its text
// goes as UTF-16 whatever its code page. EndTerminalOutput, and a stop
// (signals.h), give the console back the mode it had.
TerminalOutput StartTerminalOutput();
void EndTerminalOutput();

// Where the answers to a pager's prompts come from: standard input, or the
// program's terminal (/dev/tty) when standard input holds what is shown.
struct AnswerSource {
  int fd = 0;
  bool ownTerminal = false;  // opened by OpenTerminalForAnswers, closed by CloseAnswerSource
};
// The terminal, opened for reading; false when the program has none.
bool OpenTerminalForAnswers(AnswerSource& source);
void CloseAnswerSource(AnswerSource& source);
// Reads one answer: the bytes up to the next LF (which is read, but not kept)
// or the end of the input, of which the first 64 are kept. False when the input has ended, or failed, before
// a byte of it.
bool ReadAnswerLine(const AnswerSource& source, std::string& line);

}  // namespace bulletix
