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
