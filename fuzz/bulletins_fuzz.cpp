// The news reader driving the four writers: a whole run on a scratch board
// with every format enabled. The input is a small settings header and the
// news file:
//   byte 0      STYLE (any value: 1 to 7 are the styles, others are no style)
//   byte 1      bit 0 USECLEAR YES, bit 1 USEUSDATE YES
//   bytes 2-8   PAUSEFGCOLOUR, BOXCOLOUR, LINE1BGCOLOUR, LINE2BGCOLOUR,
//               HEADERCOLOUR, TITLECOLOUR, MAINTEXTCOLOUR
//   then three texts, each ended by LF: SEPARATOR, TITLESTR, PAUSESTR
//   the rest    the news file
// Every run must end with status 0 and no failure report, and leave the four
// bulletins.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"

namespace bulletix {
namespace {

constexpr std::size_t kBinaryHeader = 9;
constexpr const char* kColourKeywords[] = {"PAUSEFGCOLOUR", "BOXCOLOUR",   "LINE1BGCOLOUR", "LINE2BGCOLOUR",
                                           "HEADERCOLOUR",  "TITLECOLOUR", "MAINTEXTCOLOUR"};
constexpr const char* kBulletins[] = {"/news.ans", "/news.asc", "/news.asl", "/news.avt"};

// The next text up to an LF, without the control file's own line ends in it,
// and in lower case, so that it holds no keyword that would make its line set
// another setting (SEPARATOR is upper-cased by the reader all the same).
std::string TakeText(std::string_view& rest) {
  std::size_t lf = rest.find('\n');
  std::string_view text = rest.substr(0, lf);
  rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != 26) clean.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  return clean;
}

std::string ControlLine(std::string_view keyword, std::string_view value) {
  std::string line(keyword);
  line += ' ';
  line += value;
  line += "\r\n";
  return line;
}

}  // namespace
}  // namespace bulletix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  if (size < kBinaryHeader) return 0;
  std::string_view rest = fuzz::AsText(data + kBinaryHeader, size - kBinaryHeader);

  std::string control =
      "ANSPATH news\r\nASCPATH news\r\nASLPATH news\r\nAVTPATH news\r\n"
      "ANSEXT\r\nASCEXT\r\nASLEXT\r\nAVTEXT\r\nNEWSPATH news.txt\r\nBBSNAME Fuzz Board\r\n";
  control += ControlLine("STYLE", std::to_string(data[0]));
  control += ControlLine("USECLEAR", (data[1] & 1) != 0 ? "YES" : "NO");
  control += ControlLine("USEUSDATE", (data[1] & 2) != 0 ? "YES" : "NO");
  for (std::size_t i = 0; i < 7; ++i) control += ControlLine(kColourKeywords[i], std::to_string(data[2 + i]));
  control += ControlLine("SEPARATOR", TakeText(rest));
  control += ControlLine("TITLESTR", TakeText(rest));
  control += ControlLine("PAUSESTR", TakeText(rest));
  control += "PAUSECODE @PAUSE@\r\n";

  const std::string& board = fuzz::ProcessScratch();
  fuzz::WriteBytes(board + "/bulletix.ctl", control);
  fuzz::WriteBytes(board + "/news.txt", rest);
  for (const char* bulletin : kBulletins) fuzz::RemoveFile(board + bulletin);

  fuzz::WholeRun run = fuzz::RunWholeRun(board);
  if (run.status != 0 || !run.report.empty()) fuzz::Violation("the run failed", run.report);
  for (const char* bulletin : kBulletins) {
    bool exists = false;
    fuzz::ReadBytes(board + bulletin, &exists);
    if (!exists) fuzz::Violation("a bulletin is missing", bulletin);
  }
  return 0;
}
