// The .ANS bulletin, byte for byte: the order of colour sequences and texts in
// every row, the line backgrounds of style 1, the reset ending each style 1
// item, and the colour state running on through the folder-tab styles.
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/board.h"
#include "support/host_records.h"
#include "support/in_process.h"
#include "support/run_program.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DosLines;

const std::string kCrLf = "\r\n";
const std::string kTitle = "Welcome to Night Owl";  // 20 characters
// PauseText() hard-codes the 31 blanks, so a longer or shorter text here needs that count changed
// as well. The pause code behind it takes no part in the centring.
const std::string kPause = "Press [Enter] now";     // 17 characters: 31 blanks in front
// MakeAns() gives the code to the program in lower case, `@pause@`; the bulletin is expected to
// hold it in capitals.
const std::string kPauseCode = "@PAUSE@";

std::string E(std::string_view sequence) { return "\x1b" + std::string(sequence); }
std::string Times(std::size_t n, int byte) { return std::string(n, static_cast<char>(byte)); }
std::string Cp(int byte) { return std::string(1, static_cast<char>(byte)); }
// Pads to the 69 columns of the text area. A text longer than 69 would wrap the unsigned
// subtraction round to a huge count, so callers keep within it.
std::string Field(const std::string& text) { return text + Times(69 - text.size(), ' '); }
// An odd blank goes behind the text: "New areas!" has 10 characters, which leaves 59 blanks, 29 in
// front and 30 behind.
std::string Centred(const std::string& text) {
  std::size_t front = (69 - text.size()) / 2;
  return Times(front, ' ') + text + Times(69 - text.size() - front, ' ');
}
std::string Dashes() { return Times(69, '-'); }
std::string PauseText() { return Times(31, ' ') + kPause + kPauseCode + kCrLf; }

// The colours of a typical board: light blue boxes, white and yellow texts.
const std::initializer_list<std::string_view> kColours = {"BOXCOLOUR 9",     "LINE1BGCOLOUR 1", "LINE2BGCOLOUR 0",
                                                          "HEADERCOLOUR 15", "TITLECOLOUR 14",  "MAINTEXTCOLOUR 7",
                                                          "PAUSEFGCOLOUR 12"};

// Runs a board with only the ANS bulletin enabled and gives its bytes.
std::string MakeAns(std::initializer_list<std::string_view> extra, const std::string& news,
                    std::initializer_list<std::string_view> colours = kColours) {
  // A `colours` argument replaces the whole default list, so a test that passes its own must name
  // each colour it relies on. `extra` comes last in the control file and carries the style. A
  // failed run is only recorded, and whatever the bulletin holds is still returned for comparison.
  Board board;
  std::string control = DosLines({"ANSPATH news", "ANSEXT", "NEWSPATH news.txt", "TITLESTR " + kTitle,
                                  "PAUSESTR " + kPause, "PAUSECODE @pause@", "SEPARATOR *****"});
  for (std::string_view line : colours) control += std::string(line) + kCrLf;
  for (std::string_view line : extra) control += std::string(line) + kCrLf;
  board.write("bulletix.ctl", control);
  board.write("news.txt", news);
  testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
  EXPECT_EQ(run.status, 0) << run.report;
  return board.read("news.ans");
}

// The lines of an item are its date, a second date that the expected rows never show, the heading,
// the body and the separator. Both headings are 10 characters long, so both tabs have the same
// width and the rows of the two items differ only in their texts.
const std::string kTwoItems = DosLines({"03-06-96", "30-06-96", "New areas!", "Two new file areas are open.", "*****",
                                        "10-06-96", "31-12-96", "Doors shut", "Back on Monday.", "*****"});

// The first three rows fill 79 columns: 1 + 10 + 1 + 47 + 20, then 1 + 10 + 1 + 67, then 12 + 59 +
// 8. Box colour 9 switches bright on with "1;". The title, 14, is bright too, so only its number
// follows. The body, 7, has to drop bright, which takes "0;" and the background again, giving
// "[0;40;37m". The bottom edge sends no colour, since the junction above left the box colour on.
TEST(AnsiFolderTab, RowsOfTwoItemsWithTheStateRunningOn) {
  std::string ans = MakeAns({"STYLE 2"}, kTwoItems);
  std::string first = E("[1;34m") + Cp(218) + Times(10, 196) + Cp(191) + Times(47, ' ') + E("[33m") + kTitle + kCrLf +
                      E("[34m") + Cp(179) + E("[37m") + "New areas!" + E("[34m") + Cp(195) + Times(67, 196) + kCrLf +
                      Cp(192) + Times(10, 196) + Cp(217) + Times(59, ' ') + E("[37m") + "03-06-96" + kCrLf +
                      E("[0;40;37m") + Field("Two new file areas are open.") + kCrLf + kCrLf + E("[1;31m") +
                      PauseText();
  // Bright is still on from the pause row: no reset shape, and no reset between items.
  std::string second = E("[34m") + Cp(218) + Times(10, 196) + Cp(191) + Times(47, ' ') + E("[33m") + kTitle + kCrLf +
                       E("[34m") + Cp(179) + E("[37m") + "Doors shut" + E("[34m") + Cp(195) + Times(67, 196) + kCrLf +
                       Cp(192) + Times(10, 196) + Cp(217) + Times(59, ' ') + E("[37m") + "10-06-96" + kCrLf +
                       E("[0;40;37m") + Field("Back on Monday.") + kCrLf + kCrLf + E("[1;31m") + PauseText();
  EXPECT_EQ(ans, first + second);
}

// The other styles differ from style 2 in their box bytes alone, so its bulletin serves as the
// template. The fields after `style` replace, in order, bytes 218, 196, 191, 179, 192, 217 and
// 195. Style 2 has to be the starting point: the "-" of style 6 also occurs in the dates, so the
// exchange could not be made backwards from there.
TEST(AnsiFolderTab, EveryStyleWritesTheSameSequencesWithItsOwnBoxSet) {
  std::string style2 = MakeAns({"STYLE 2"}, kTwoItems);
  struct Set {
    int style, tl, h, tr, v, bl, br, j;
  };
  for (const Set& s : {Set{3, 213, 205, 184, 179, 212, 190, 198}, Set{4, 214, 196, 183, 186, 211, 189, 199},
                       Set{5, 201, 205, 187, 186, 200, 188, 204}, Set{6, '+', '-', '+', '|', '+', '+', '|'},
                       Set{7, 201, 205, 187, 179, 200, 188, 198}}) {
    std::string expected = style2;
    for (char& c : expected) {
      // The cast is needed where char is signed: byte 218 would be negative there and match no
      // case. Each byte is looked at once, so a replacement is never replaced again.
      switch (static_cast<unsigned char>(c)) {
        case 218:
          c = static_cast<char>(s.tl);
          break;
        case 196:
          c = static_cast<char>(s.h);
          break;
        case 191:
          c = static_cast<char>(s.tr);
          break;
        case 179:
          c = static_cast<char>(s.v);
          break;
        case 192:
          c = static_cast<char>(s.bl);
          break;
        case 217:
          c = static_cast<char>(s.br);
          break;
        case 195:
          c = static_cast<char>(s.j);
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(MakeAns({"STYLE " + std::to_string(s.style)}, kTwoItems), expected) << "style " << s.style;
  }
}

TEST(AnsiTractorFeed, RowsOfTwoItemsWithAResetBetweenThem) {
  std::string ans = MakeAns({"STYLE 1"}, kTwoItems);
  // Here the title row takes HEADERCOLOUR and the heading TITLECOLOUR, the other way round from
  // the folder tab. The place of the background sequence is part of the check: behind the box
  // colour in the rules and body rows, in front of it in the heading row. The title row sends no
  // box colour for its left margin, because the rule above left it on.
  auto item = [](const std::string& date, const std::string& heading, const std::string& body) {
    return E("[1;34m") + E("[44m") + "---|-" + Dashes() + "-|---" + kCrLf +                                // top rule
           E("[40m") + " o | " + E("[37m") + Centred(kTitle + " " + date) + E("[34m") + " | o " + kCrLf +  // title
           E("[44m") + E("[34m") + "   | " + E("[33m") + Centred(heading) + E("[34m") + " |   " + kCrLf +  // heading
           E("[34m") + E("[40m") + " o | " + E("[0;40;37m") + Field(body) + E("[1;34m") + " | o " + kCrLf + E("[34m") +
           E("[44m") + "---|-" + Dashes() + "-|---" + kCrLf +  // plain after one body row
           E("[31m") + E("[40m") + PauseText() + E("[0m");
  };
  // The reset puts the state back, so the second item starts as the first.
  EXPECT_EQ(ans, item("03-06-96", "New areas!", "Two new file areas are open.") +
                     item("10-06-96", "Doors shut", "Back on Monday."));
}

// No colour here is bright, so no "1;" or "0;" appears. The expected numbers differ from the
// settings because PC and ANSI colours swap red and blue: box 2 stays 32, LINE1BGCOLOUR 4 becomes
// 41 and LINE2BGCOLOUR 6 becomes 43. With no body row, the closing rule is the fourth row and
// falls on the punched turn.
TEST(AnsiTractorFeed, EmptyBodyClosesWithAPunchedRuleOnTheSecondLineBackground) {
  std::string ans = MakeAns({"STYLE 1"}, DosLines({"03-06-96", "e", "Quiet week", "*****"}),
                            {"BOXCOLOUR 2", "LINE1BGCOLOUR 4", "LINE2BGCOLOUR 6", "HEADERCOLOUR 3", "TITLECOLOUR 5",
                             "MAINTEXTCOLOUR 7", "PAUSEFGCOLOUR 1"});
  std::string expected = E("[32m") + E("[41m") + "---|-" + Dashes() + "-|---" + kCrLf + E("[43m") + " o | " +
                         E("[36m") + Centred(kTitle + " 03-06-96") + E("[32m") + " | o " + kCrLf + E("[41m") +
                         E("[32m") + "   | " + E("[35m") + Centred("Quiet week") + E("[32m") + " |   " + kCrLf +
                         E("[32m") + E("[43m") + "-o-|-" + Dashes() + "-|-o-" + kCrLf + E("[34m") + E("[40m") +
                         PauseText() + E("[0m");
  EXPECT_EQ(ans, expected);
}

// Box and body share colour 3, yet "[36m" is expected at every change of part: only unchanged
// attributes are left out, never the colour number. The first body row is punched because the
// heading row above it was plain.
TEST(AnsiTractorFeed, BodyRowsAlternateTheirLineBackgrounds) {
  std::string ans = MakeAns({"STYLE 1"}, DosLines({"d", "e", "h", "one", "two", "three", "*****"}),
                            {"BOXCOLOUR 3", "LINE1BGCOLOUR 1", "LINE2BGCOLOUR 2", "MAINTEXTCOLOUR 3"});
  std::string rows = E("[36m") + E("[42m") + " o | " + E("[36m") + Field("one") + E("[36m") + " | o " + kCrLf +
                     E("[36m") + E("[44m") + "   | " + E("[36m") + Field("two") + E("[36m") + " |   " + kCrLf +
                     E("[36m") + E("[42m") + " o | " + E("[36m") + Field("three") + E("[36m") + " | o " + kCrLf +
                     E("[36m") + E("[44m") + "---|-" + Dashes() + "-|---" + kCrLf;
  EXPECT_NE(ans.find(rows), std::string::npos);
}

// For 9, AnsiBackground() returns nothing and leaves its state alone, so on a terminal the heading
// row keeps the background that the title row sent.
TEST(AnsiTractorFeed, LineBackgroundAboveSevenSendsNoBackground) {
  std::string ans = MakeAns({"STYLE 1"}, DosLines({"d", "e", "h", "one", "*****"}),
                            {"BOXCOLOUR 7", "LINE1BGCOLOUR 9", "LINE2BGCOLOUR 2", "HEADERCOLOUR 7", "TITLECOLOUR 7",
                             "MAINTEXTCOLOUR 7", "PAUSEFGCOLOUR 7"});
  EXPECT_EQ(ans.substr(0, 10), E("[37m") + "---|-");  // the top rule has no background of its own
  std::string heading = kCrLf + E("[37m") + "   | ";
  EXPECT_NE(ans.find(heading), std::string::npos);
}

// The clear code is 5 bytes and "[1;34m" with its ESC is 7, hence the positions below. Clearing
// the screen does not touch the colour state: after a style 1 reset the second item needs "1;"
// again, while in style 2 bright is still on from the pause row and "[34m" is enough.
TEST(AnsiBulletin, ClearScreenStartsEveryItem) {
  std::string clear = "\f" + E("[2J");
  std::string tractor = MakeAns({"STYLE 1", "USECLEAR YES"}, kTwoItems);
  EXPECT_EQ(tractor.substr(0, 5), clear);
  EXPECT_EQ(tractor.substr(5, 7), E("[1;34m"));
  EXPECT_NE(tractor.find(E("[0m") + clear + E("[1;34m")), std::string::npos);
  EXPECT_EQ(tractor.substr(tractor.size() - 4), E("[0m"));

  std::string tab = MakeAns({"STYLE 2", "USECLEAR YES"}, kTwoItems);
  EXPECT_EQ(tab.substr(0, 12), clear + E("[1;34m"));
  EXPECT_NE(tab.find(PauseText() + clear + E("[34m") + Cp(218)), std::string::npos);

  // The ten lines of news make three full groups of three and a last one of a single line, so four
  // items are cleared.
  EXPECT_EQ(MakeAns({"STYLE 0", "USECLEAR YES"}, kTwoItems), clear + clear + clear + clear);  // three lines an item
  EXPECT_EQ(MakeAns({"USECLEAR NO"}, kTwoItems), "");
}

// The separator counts anywhere in a line, not only when it stands alone. Both searches run from
// the body row straight into the closing rows, so a further body row in between would fail them.
TEST(AnsiBulletin, LineHoldingTheSeparatorIsShownAndClosesTheItem) {
  std::string news = DosLines({"d", "e", "h", "end *****", "never shown", "*****"});
  std::string tab = MakeAns({"STYLE 2"}, news);
  EXPECT_NE(tab.find(E("[0;40;37m") + Field("end *****") + kCrLf + kCrLf + E("[1;31m") + PauseText()),
            std::string::npos);
  std::string tractor = MakeAns({"STYLE 1"}, news);
  EXPECT_NE(tractor.find(Field("end *****") + E("[1;34m") + " | o " + kCrLf + E("[34m") + E("[44m") + "---|-"),
            std::string::npos);
}

// Bits 4 to 6 of a colour value mean nothing in this format.
TEST(AnsiBulletin, ColourValuesWithBitsFourToSixSetGiveTheSameBulletin) {
  // Each value is the default colour plus some of the ignored bits: 121 is 9 + 112, 110 is 14 +
  // 96, 55 is 7 + 48. All stay below 128, so blink remains off. The line backgrounds can be left
  // out because style 2 does not use them.
  EXPECT_EQ(MakeAns({"STYLE 2"}, kTwoItems,
                    {"BOXCOLOUR 121", "HEADERCOLOUR 127", "TITLECOLOUR 110", "MAINTEXTCOLOUR 55", "PAUSEFGCOLOUR 108"}),
            MakeAns({"STYLE 2"}, kTwoItems));
}

#if !defined(_WIN32)  // a file size limit (ulimit -f through /bin/bash): POSIX's
// The program runs as a process of its own because the limit binds the whole process that sets it;
// in-process it would hit the test runner. With `exec` the program takes the shell's place, so the
// status seen is its own.
TEST(AnsiBulletin, AFailedRowWriteEndsTheRunWithItsOwnCode) {
  Board board;
  board.control({"ANSPATH news", "ANSEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"});
  std::string news = DosLines({"d", "e", "h"});
  for (int i = 0; i < 1000; ++i) news += Times(80, 'x') + kCrLf;  // more than one write buffer
  board.write("news.txt", news);
  // A file size limit of 16 KiB: the first write of the full buffer fails.
  testing::ProgramResult run =
      testing::RunProgram("/bin/bash", testing::ProgramRun{{"-c", "ulimit -f 16; exec " + testing::BulletixBinary()},
                                                           board.path(),
                                                           {{"XEB", testing::SharedHostXeb()}}});
  // Going over the limit also raises SIGXFSZ, which by default kills the process. Status 101
  // therefore shows that the program got the failure back from its write and ended by itself.
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.out, "Runtime error 101 at 0003:0010.\r\n");
  EXPECT_NE(run.err.find("bulletix: cannot write a row to the .ANS bulletin NEWS.ANS: file too large for the size "
                         "limit (error 101)\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(board.exists("news.ans"));  // no half bulletin, and no temporary
}
#endif

}  // namespace
}  // namespace bulletix
