/*
 * Fills a board with the shipped sample files and runs bulletix on it. ChangedControlFile edits
 * the control file in memory, CopySampleBoard writes it with the untouched news, and
 * MakeSampleBulletins adds the run and collects its output before its own board is removed.
 */
#include "support/sample_board.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace bulletix::testing {

namespace {

// Binary mode keeps the CR LF that ChangedControlFile searches for. A missing file reads as empty,
// which fails the test without stopping it.
std::string ReadSampleFile(const std::string& name) {
  std::ifstream file(std::string(BULLETIX_SOURCE_DIR) + "/examples/board/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << "examples/board/" << name << " is missing";
  return bytes.str();
}

// The control file with the line of each changed keyword replaced; its CR LF
// line ends are kept (a lone LF would join two lines into one).
std::string ChangedControlFile(const SettingChanges& changes) {
  std::string control = ReadSampleFile("bulletix.ctl");
  for (const auto& [keyword, value] : changes) {
    // The CR LF before and the blank after make the keyword match only as the whole first word of
    // a line; a keyword on the file's very first line is not found. With {"STYLE", "1"}, `at` then
    // moves past the CR LF and the text up to the next one becomes "STYLE 1".
    std::size_t at = control.find("\r\n" + keyword + " ");
    EXPECT_NE(at, std::string::npos) << keyword << " is not set in the sample control file";
    if (at == std::string::npos) continue;
    at += 2;
    std::size_t end = control.find("\r\n", at);
    control.replace(at, end - at, keyword + " " + value);
  }
  return control;
}

}  // namespace

void CopySampleBoard(const Board& board, const SettingChanges& changes) {
  board.write("bulletix.ctl", ChangedControlFile(changes));
  board.write("NEWS.TXT", SampleNews());
}

std::string SampleNews() { return ReadSampleFile("NEWS.TXT"); }

SampleBulletins MakeSampleBulletins(const SettingChanges& changes) {
  Board board;
  CopySampleBoard(board, changes);
  ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return SampleBulletins{board.read("news.ans"), board.read("news.avt"), board.read("news.asc"),
                         board.read("news.asl")};
}

}  // namespace bulletix::testing
