// The news reader driving the four writers: a whole run on a scratch board
// with every format enabled. The input is a small settings header and the
// news file:
//   byte 0      STYLE (any value: 1 to 7 are the styles, others are no style)
//   byte 1      bit 0 USECLEAR YES, bit 1 USEUSDATE YES; bit 2 puts a
//               filler item in front of the news, so that its bytes from the
//               (byte 1 >> 3)th on lie past the reader's first 64 KiB buffer
//   bytes 2-8   PAUSEFGCOLOUR, BOXCOLOUR, LINE1BGCOLOUR, LINE2BGCOLOUR,
//               HEADERCOLOUR, TITLECOLOUR, MAINTEXTCOLOUR
//   then three texts, each ended by LF: SEPARATOR, TITLESTR, PAUSESTR
//   the rest    the news file
// Every run must end with status 0 and no failure report, and leave the four
// bulletins, which show one text: the .ASL one is the .ASC one with the tab
// drawn in 7-bit characters, and the .ANS and .AVT ones are the .ASC one once
// their codes are taken out.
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

constexpr std::size_t kReadBufferSize = 64 * 1024;

// An item of filler lines that makes the news text after it start `before`
// bytes ahead of the end of the news file's first read buffer.
std::string Filler(std::size_t before) {
  std::string filler = "01-12-2026\r\n31-12-2099\r\nFiller\r\n";
  const std::string line = std::string(70, '.') + "\r\n";
  std::size_t length = kReadBufferSize - before;
  while (filler.size() + line.size() + 2 <= length) filler += line;
  filler.append(length - filler.size() - 2, '.');
  filler += "\r\n";
  return filler;
}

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

// The .ASL bulletin is the .ASC one with the tab drawn in "+", "-" and "|":
// the same bytes wherever the .ASC one has no box-drawing character.
bool SameButTheBoxes(std::string_view asc, std::string_view asl) {
  if (asc.size() != asl.size()) return false;
  for (std::size_t i = 0; i < asc.size(); ++i) {
    if (asc[i] == asl[i]) continue;
    auto box = static_cast<unsigned char>(asc[i]);
    bool plain = asl[i] == '+' || asl[i] == '-' || asl[i] == '|';
    if (!plain || box < 0xB3 || box > 0xDA) return false;
  }
  return true;
}

// The .ANS bulletin without its ESC "[" ... codes.
std::string WithoutAnsiCodes(std::string_view ans) {
  std::string text;
  for (std::size_t i = 0; i < ans.size(); ++i) {
    if (ans[i] == 27 && i + 1 < ans.size() && ans[i + 1] == '[') {
      i += 2;
      while (i < ans.size() && !((ans[i] >= 'A' && ans[i] <= 'Z') || (ans[i] >= 'a' && ans[i] <= 'z'))) ++i;
      continue;
    }
    text.push_back(ans[i]);
  }
  return text;
}

// The .AVT bulletin with its colour codes dropped and its repeats written out.
std::string WithoutAvatarCodes(std::string_view avt) {
  std::string text;
  for (std::size_t i = 0; i < avt.size(); ++i) {
    if (avt[i] == 22 && i + 2 < avt.size() && avt[i + 1] == 1) {
      i += 2;
    } else if (avt[i] == 25 && i + 2 < avt.size()) {
      text.append(static_cast<unsigned char>(avt[i + 2]), avt[i + 1]);
      i += 2;
    } else {
      text.push_back(avt[i]);
    }
  }
  return text;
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
  fuzz::WriteBytes(board + "/news.txt", (data[1] & 4) != 0 ? Filler(data[1] >> 3) + std::string(rest) : rest);
  for (const char* bulletin : kBulletins) fuzz::RemoveFile(board + bulletin);

  fuzz::WholeRun run = fuzz::RunWholeRun(board);
  if (run.status != 0 || !run.report.empty()) fuzz::Violation("the run failed", run.report);
  std::string made[4];
  for (std::size_t i = 0; i < 4; ++i) {
    bool exists = false;
    made[i] = fuzz::ReadBytes(board + kBulletins[i], &exists);
    if (!exists) fuzz::Violation("a bulletin is missing", kBulletins[i]);
  }
  const std::string& ans = made[0];
  const std::string& asc = made[1];
  const std::string& asl = made[2];
  const std::string& avt = made[3];
  if (!SameButTheBoxes(asc, asl)) fuzz::Violation("the .ASL bulletin is not the .ASC one in 7-bit boxes");
  // The colour bulletins show the same text as the .ASC one, unless the
  // sysop's own texts hold the bytes that start their codes.
  std::string_view texts = fuzz::AsText(data + kBinaryHeader, size - kBinaryHeader);
  if (texts.find_first_of(std::string_view("\x1b\x16\x19", 3)) == std::string_view::npos) {
    if (WithoutAnsiCodes(ans) != asc) fuzz::Violation("the .ANS bulletin shows another text than the .ASC one");
    if (WithoutAvatarCodes(avt) != asc) fuzz::Violation("the .AVT bulletin shows another text than the .ASC one");
  }
  return 0;
}
