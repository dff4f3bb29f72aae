// The .AVT bulletin, byte for byte: attribute codes on every element, one
// repeat code for every run of a character, body texts as they stand, the
// line backgrounds of style 1; and, decoded as a caller's terminal would, the
// same screen as the .ASC bulletin of the same run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/board.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DosLines;

// Both the control file lines and the expected rows end in CR LF, so one constant serves input and
// output.
const std::string kCrLf = "\r\n";

// Takes an int so that codes above 127, such as 196, can be given as plain numbers; the cast turns
// them into the char with that byte value.
std::string Times(std::size_t n, int byte) { return std::string(n, static_cast<char>(byte)); }
std::string Cp(int byte) { return std::string(1, static_cast<char>(byte)); }
// Built through Cp because the attribute may be 0: a one-character std::string keeps that NUL
// byte, where a C string would end at it.
std::string A(int attribute) { return "\x16\x01" + Cp(attribute); }
// The character comes before its count, and the count is a single byte. R(' ', 0) is still three
// bytes long, its last one NUL.
std::string R(int c, int count) { return "\x19" + Cp(c) + Cp(count); }
// Pads a body text to the 69-column field with plain blanks, not a repeat code: "A body line" has
// 11 characters and gets 58. The text may not exceed 69, since the subtraction is unsigned and
// would wrap round.
std::string Field(const std::string& text) { return text + Times(69 - text.size(), ' '); }

struct Bulletins {
  std::string avt;
  std::string asc;
};

// Runs a board with the AVT and ASC bulletins enabled; `control` comes after
// the paths.
Bulletins Make(std::initializer_list<std::string_view> control, const std::string& news) {
  Board board;
  std::string lines = DosLines({"AVTPATH news", "AVTEXT", "ASCPATH news", "ASCEXT", "NEWSPATH news.txt",
                                "SEPARATOR *****", "PAUSECODE @pause@"});
  // These lines follow the defaults above, which lets a test set a keyword again: a bare SEPARATOR
  // here takes the place of the ***** one.
  for (std::string_view line : control) lines += std::string(line) + kCrLf;
  board.write("bulletix.ctl", lines);
  board.write("news.txt", news);
  testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(run.status, 0) << run.report;
  return {board.read("news.avt"), board.read("news.asc")};
}

TEST(AvatarFolderTab, TabRowsBodyAndPauseRow) {
  Bulletins made = Make({"STYLE 2", "BOXCOLOUR 9", "TITLECOLOUR 14", "HEADERCOLOUR 15", "MAINTEXTCOLOUR 7",
                         "PAUSEFGCOLOUR 140", "TITLESTR Night Owl!", "PAUSESTR Press a key"},
                        DosLines({"03-06-96", "30-06-96", "Head", "A body line", "*****"}));
  // Each tab row fills 79 columns, so the runs follow from the texts. The four letters of "Head"
  // give R(196, 4); the top row is 1 + 4 + 1 + 63 + 10 and the bottom one 1 + 4 + 1 + 65 + 8. The
  // pause text of 11 characters is centred with (79 - 11) / 2 = 34 blanks.
  std::string expected = A(9) + Cp(218) + R(196, 4) + Cp(191) + R(' ', 63) + A(14) + "Night Owl!" + kCrLf + A(9) +
                         Cp(179) + A(15) + "Head" + A(9) + Cp(195) + R(196, 73) + kCrLf + Cp(192) + R(196, 4) +
                         Cp(217) + R(' ', 65) + A(15) + "03-06-96" + kCrLf + A(7) + Field("A body line") + kCrLf +
                         kCrLf + A(12) + R(' ', 34) + "Press a key" + "@PAUSE@" + kCrLf;  // 140 is sent as 12
  EXPECT_EQ(made.avt, expected);
}

TEST(AvatarFolderTab, EmptyHeadingGivesZeroAndFullLengthRuns) {
  Bulletins made = Make({"STYLE 5", "BOXCOLOUR 3", "TITLECOLOUR 4", "HEADERCOLOUR 5", "TITLESTR Owl"},
                        DosLines({"1-1-96", "e", "", "*****"}));
  // With no heading the tab is two corners wide, yet the runs of 0 and the heading's attribute are
  // still written, so A(5) is followed at once by A(3). The widths still add up to 79: 1 + 0 + 1 +
  // 74 + 3 in the top row.
  std::string tabRows = A(3) + Cp(201) + R(205, 0) + Cp(187) + R(' ', 74) + A(4) + "Owl" + kCrLf + A(3) + Cp(186) +
                        A(5) + A(3) + Cp(204) + R(205, 77) + kCrLf + Cp(200) + R(205, 0) + Cp(188) + R(' ', 71) + A(5) +
                        "1-1-96" + kCrLf;
  EXPECT_EQ(made.avt.substr(0, tabRows.size()), tabRows);
}

TEST(AvatarTractorFeed, RowsWithTheirLineBackgroundsAndRuns) {
  // An attribute is background x 16 + foreground: 4 x 16 + 15 = 79 for the plain border, 1 x 16 +
  // 15 = 31 for the punched one. In this style the title text takes HEADERCOLOUR (16 + 14 = 30)
  // and the heading takes TITLECOLOUR (64 + 11 = 75), the reverse of the folder tab.
  Bulletins made =
      Make({"STYLE 1", "LINE1BGCOLOUR 1", "LINE2BGCOLOUR 4", "BOXCOLOUR 15", "HEADERCOLOUR 14", "TITLECOLOUR 11",
            "MAINTEXTCOLOUR 7", "PAUSEFGCOLOUR 12", "TITLESTR Night Owl", "PAUSESTR Press [Enter]"},
           DosLines({"03-06-96", "e", "New areas!", "first", "second", "*****"}));
  // Punched rows on LINE1BGCOLOUR (1), plain rows on LINE2BGCOLOUR (4); the
  // 26 blanks after the title are a repeat of 25 and a blank, no Ctrl-Z.
  std::string expected = A(79) + "---|" + R('-', 71) + "|---" + kCrLf + A(31) + " o | " + A(30) + R(' ', 25) +
                         "Night Owl 03-06-96" + R(' ', 25) + " " + A(31) + " | o " + kCrLf + A(79) + "   | " + A(75) +
                         R(' ', 29) + "New areas!" + R(' ', 30) + A(79) + " |   " + kCrLf + A(31) + " o | " + A(23) +
                         Field("first") + A(31) + " | o " + kCrLf + A(79) + "   | " + A(71) + Field("second") + A(79) +
                         " |   " + kCrLf + A(31) + "-o-|" + R('-', 71) + "|-o-" +
                         kCrLf +  // punched after two body rows
                         A(12) + R(' ', 33) + "Press [Enter]" + "@PAUSE@" + kCrLf;
  EXPECT_EQ(made.avt, expected);
}

TEST(AvatarTractorFeed, SeparatorFirstGivesThePunchedRuleAndThePauseRow) {
  Bulletins made = Make(
      {"STYLE 1", "LINE1BGCOLOUR 2", "LINE2BGCOLOUR 0", "BOXCOLOUR 6", "PAUSEFGCOLOUR 3", "PAUSESTR Press any key"},
      DosLines({"d", "e", "h", "*****"}));
  // The leading line end ties the match to the start of a row. The closing rule is the fourth row,
  // hence punched: 2 x 16 + 6 = 38. The pause row has its foreground alone, 3.
  std::string end =
      kCrLf + A(38) + "-o-|" + R('-', 71) + "|-o-" + kCrLf + A(3) + R(' ', 33) + "Press any key@PAUSE@" + kCrLf;
  // Guards the subtraction below: with a shorter file it would wrap round and substr would throw.
  ASSERT_GE(made.avt.size(), end.size());
  EXPECT_EQ(made.avt.substr(made.avt.size() - end.size()), end);
}

TEST(AvatarTractorFeed, AttributesLoseTheirTopBit) {
  Bulletins made =
      Make({"STYLE 1", "LINE2BGCOLOUR 9", "LINE1BGCOLOUR 0", "BOXCOLOUR 14"}, DosLines({"d", "e", "h", "*****"}));
  EXPECT_EQ(made.avt.substr(0, 3), A(30));  // 9 x 16 + 14 = 158, sent as 30
}

TEST(AvatarTractorFeed, CentringRunsAroundTheTitleText) {
  struct Case {
    std::size_t titleLength;  // with a blank and a ten-character date
    int front, behind;
    std::size_t shown;  // characters of the title text written
  };
  // The date and its blank add 11 to the title. 39 gives 50 characters and 19 spare columns, split
  // 9 in front and 10 behind, the odd one going behind. 58 fills the 69 exactly; 60 makes 71 and
  // loses the end of the date; 80 loses the date altogether.
  for (const Case& c : {Case{39, 9, 10, 50}, Case{58, 0, 0, 69}, Case{60, 0, 0, 69}, Case{80, 0, 0, 69}}) {
    std::string title(c.titleLength, 't');
    Bulletins made = Make({"STYLE 1", "TITLESTR " + title}, DosLines({"10-06-1996", "e", "h", "*****"}));
    std::string text = (title + " 10-06-1996").substr(0, c.shown);
    // No colours are set in the control file, so the attributes are 0. Both blank runs are
    // expected even when their count is 0.
    std::string row = " o | " + A(0) + R(' ', c.front) + text + R(' ', c.behind) + A(0) + " | o " + kCrLf;
    EXPECT_NE(made.avt.find(row), std::string::npos) << c.titleLength;
  }
  // An over-long heading is cut to the field as well.
  Bulletins made = Make({"STYLE 1"}, DosLines({"d", "e", std::string(80, 'h'), "*****"}));
  EXPECT_NE(made.avt.find("   | " + A(0) + R(' ', 0) + std::string(69, 'h') + R(' ', 0) + A(0)), std::string::npos);
}

TEST(AvatarBulletin, ClearScreenStartsEveryItem) {
  std::string three = DosLines({"d1", "e", "h", "*****", "d2", "e", "h", "x", "*****", "d3", "e", "h", "*****"});
  for (const char* style : {"STYLE 1", "STYLE 4"}) {
    Bulletins made = Make({style, "USECLEAR YES", "BOXCOLOUR 7", "PAUSEFGCOLOUR 7"}, three);
    // The form feed comes before the first attribute, and nothing comes before the form feed.
    EXPECT_EQ(made.avt.substr(0, 4), "\f" + A(7)) << style;
    std::size_t afterRows = 0;
    // Counts form feeds directly after a line end. The first item's has no line end before it, so
    // three items give 2.
    for (std::size_t at = made.avt.find(kCrLf + "\f"); at != std::string::npos;
         at = made.avt.find(kCrLf + "\f", at + 1))
      ++afterRows;
    EXPECT_EQ(afterRows, 2u) << style;
  }
  // The news has 4 + 5 + 4 = 13 lines: four groups of three and one line left over, five form
  // feeds in all.
  EXPECT_EQ(Make({"STYLE 0", "USECLEAR YES"}, three).avt, "\f\f\f\f\f");  // every three lines are an item
  EXPECT_EQ(Make({"STYLE 0"}, three).avt, "");
}

// What a caller's AVATAR terminal shows: the attribute codes set colours only
// and a repeat code shows its character that many times.
std::string DecodeAvatar(const std::string& avt) {
  std::string screen;
  for (std::size_t i = 0; i < avt.size(); ++i) {
    char c = avt[i];
    if (c == '\x16' || c == '\x19') {
      // A code needs two bytes after it; without this check the reads below could pass the end of
      // the string.
      if (i + 2 >= avt.size()) {
        ADD_FAILURE() << "code cut off at the end of the file";
        break;
      }
      if (c == '\x16') {
        EXPECT_EQ(avt[i + 1], '\x01') << "at " << i;
        EXPECT_LT(static_cast<unsigned char>(avt[i + 2]), 128u) << "attribute with the blink bit at " << i;
      } else {
        // The count is read as unsigned: a signed char above 127 would become a negative number
        // and then a huge length. A count of 0 adds nothing.
        screen.append(static_cast<unsigned char>(avt[i + 2]), avt[i + 1]);
      }
      // Skips both operand bytes, so that a count of 22 or 25 is not taken for the start of
      // another code.
      i += 2;
      continue;
    }
    screen += c;
  }
  return screen;
}

TEST(AvatarBulletin, DecodedItShowsTheSameScreenAsTheAsciiBulletin) {
  // Chosen for the awkward cases: an empty body line, an item without a body, a heading and a body
  // line longer than the field, a separator in the middle of a line, and a last item with no
  // separator after it.
  const std::string news = DosLines({"03-06-1996",
                                     "30-06-1996",
                                     "New file areas open",
                                     "Two new file areas for shareware games",
                                     "are open to every caller with a verified account.",
                                     "",
                                     "Upload ratio stays 1:5.",
                                     "*****",
                                     "10-06-1996",
                                     "31-12-1996",
                                     "Door games closed for the weekend",
                                     "*****",
                                     "14-06-1996",
                                     "14-07-1996",
                                     std::string(80, 'H'),
                                     "A body line that runs on well past the sixty-nine columns of the field",
                                     "last line ***** of the item",
                                     "d",
                                     "e",
                                     "Short",
                                     "cut off by the end of the file"});
  for (int style = 1; style <= 7; ++style) {
    Bulletins made =
        Make({"STYLE " + std::to_string(style), "USECLEAR YES", "BBSNAME Night Owl BBS",
              "TITLESTR @BBS@ news and notes", "PAUSESTR Press [Enter] to continue", "BOXCOLOUR 9", "LINE1BGCOLOUR 1",
              "LINE2BGCOLOUR 0", "HEADERCOLOUR 15", "TITLECOLOUR 14", "MAINTEXTCOLOUR 7", "PAUSEFGCOLOUR 140"},
             news);
    // Without this, two empty files would compare equal and the test would pass having shown
    // nothing.
    ASSERT_FALSE(made.asc.empty());
    EXPECT_EQ(DecodeAvatar(made.avt), made.asc) << "style " << style;
  }
  // With no separator set, an empty line ends the body in both.
  for (const char* style : {"STYLE 1", "STYLE 3"}) {
    Bulletins made = Make({style, "SEPARATOR", "TITLESTR News"}, news);
    ASSERT_FALSE(made.asc.empty());
    EXPECT_EQ(DecodeAvatar(made.avt), made.asc) << style << ", empty separator";
  }
}

}  // namespace
}  // namespace bulletix
