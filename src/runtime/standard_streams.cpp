#include "runtime/standard_streams.h"

#include "os/os_calls.h"

namespace bulletix {

namespace {
// An answer is a key or a word; the rest of a longer line is read and dropped.
constexpr std::size_t kKeptAnswerBytes = 64;
}  // namespace

bool WriteToStream(StandardStream stream, std::string_view text) {
  return os::WriteStandardStream(static_cast<int>(stream), text.data(), text.size());
}

bool IsTerminal(StandardStream stream) { return os::IsTerminal(static_cast<int>(stream)); }

TerminalOutput StartTerminalOutput() {
  constexpr int kOutput = static_cast<int>(StandardStream::kOutput);
  if (!os::IsTerminal(kOutput)) return TerminalOutput::kNone;
  return os::StartTerminalSequences(kOutput) ? TerminalOutput::kSequences : TerminalOutput::kPlainText;
}

void EndTerminalOutput() { os::EndTerminalSequences(); }

bool OpenTerminalForAnswers(AnswerSource& source) {
  int fd = os::OpenTerminalForReading();
  if (fd < 0) return false;
  source.fd = fd;
  source.ownTerminal = true;
  return true;
}

void CloseAnswerSource(AnswerSource& source) {
  if (source.ownTerminal) os::RawClose(source.fd);
  source = AnswerSource{};
}

bool ReadAnswerLine(const AnswerSource& source, std::string& line) {
  line.clear();
  bool any = false;
  // One byte at a time: nothing past the answer's line is taken from the
  // input, so the next prompt reads the next line.
  for (char c = 0;;) {
    ssize_t n = os::RawRead(source.fd, &c, 1);
    if (n <= 0) return any && n == 0;
    any = true;
    if (c == '\n') return true;
    if (line.size() < kKeptAnswerBytes) line.push_back(c);
  }
}

}  // namespace bulletix
