// The control file reader: the input's lines one by one through
// ApplyControlLine, then the input as a whole control file through
// ReadControlFile. Both must end, keep every setting within its bound, and
// agree: the file reader sees the lines as the text file rules cut them (a
// line ends at CR LF or a lone CR, or at an LF in a file without any CR; a
// Ctrl-Z ends the file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "fuzz_support.h"
#include "runtime/console.h"
#include "runtime/console_for_tests.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "runtime/run_state.h"
#include "settings/control_file.h"
#include "settings/run_settings.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

// The lines of a control file as its reader takes them: at least one line,
// each cut at the control line length.
std::vector<std::string_view> FileLines(std::string_view text) {
  std::size_t z = text.find(kCtrlZ);
  if (z != std::string_view::npos) text = text.substr(0, z);
  // A text with no CR but an LF is a Unix text file: LF ends its lines.
  const char lineEnd =
      text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos ? '\n' : '\r';
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  do {
    std::size_t found = text.find(lineEnd, start);
    std::size_t end = found == std::string_view::npos ? text.size() : found;
    lines.push_back(text.substr(start, std::min(end - start, kControlLineLength)));
    start = end;
    if (found != std::string_view::npos) {
      ++start;
      if (lineEnd == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
  } while (start < text.size());
  return lines;
}

void CheckBound(const BoundedText& text, std::size_t bound, const char* name) {
  if (text.size() > bound) fuzz::Violation("a setting passes its bound", name);
}

void CheckBounds(const RunSettings& s) {
  CheckBound(s.SYSOP, kSysopLength, "SYSOP");
  CheckBound(s.BBSNAME, kBbsNameLength, "BBSNAME");
  for (const FormatSlot& slot : s.formats) CheckBound(slot.path, kPathSettingLength, "path");
  CheckBound(s.NEWSPATH, kNewsPathLength, "NEWSPATH");
  CheckBound(s.TITLESTR, kTitleLength, "TITLESTR");
  CheckBound(s.PAUSESTR, kPauseTextLength, "PAUSESTR");
  CheckBound(s.PAUSECODE, kPauseCodeLength, "PAUSECODE");
  CheckBound(s.SEPARATOR, kSeparatorLength, "SEPARATOR");
}

bool SameSettings(const RunSettings& a, const RunSettings& b) {
  for (std::size_t i = 0; i < kFormatCount; ++i)
    if (a.formats[i].path != b.formats[i].path || a.formats[i].enabled != b.formats[i].enabled) return false;
  return a.SYSOP == b.SYSOP && a.BBSNAME == b.BBSNAME && a.NEWSPATH == b.NEWSPATH && a.USECLEAR == b.USECLEAR &&
         a.USEUSDATE == b.USEUSDATE && a.RUNMAINT == b.RUNMAINT && a.TITLESTR == b.TITLESTR &&
         a.PAUSESTR == b.PAUSESTR && a.PAUSECODE == b.PAUSECODE && a.SEPARATOR == b.SEPARATOR && a.STYLE == b.STYLE &&
         a.PAUSEFGCOLOUR == b.PAUSEFGCOLOUR && a.BOXCOLOUR == b.BOXCOLOUR && a.LINE1BGCOLOUR == b.LINE1BGCOLOUR &&
         a.LINE2BGCOLOUR == b.LINE2BGCOLOUR && a.HEADERCOLOUR == b.HEADERCOLOUR && a.TITLECOLOUR == b.TITLECOLOUR &&
         a.MAINTEXTCOLOUR == b.MAINTEXTCOLOUR;
}

}  // namespace
}  // namespace bulletix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  std::string_view input = fuzz::AsText(data, size);

  RunSettings byLines;
  for (std::string_view line : FileLines(input)) ApplyControlLine(line, byLines);
  CheckBounds(byLines);

  const std::string& directory = fuzz::ProcessScratch();
  fuzz::WriteBytes(directory + "/bulletix.ctl", input);
  testing::ScopedCurrentDirectory inDirectory(directory);
  std::string console;
  RunSettings byFile;
  std::string report;
  RunState run;
  int status = RunInHarness(
      [&byFile, &run, &console] {
        BeginRun(run);
        ConsoleCaptureInto(run.console, &console, false, false);
        ReadControlFile(run, byFile);
        EndRun(0);
      },
      &report);
  if (status != 0 || !report.empty()) fuzz::Violation("reading a control file failed", report);
  CheckBounds(byFile);
  if (!SameSettings(byLines, byFile)) fuzz::Violation("the file reader and the line reader disagree");
  return 0;
}
