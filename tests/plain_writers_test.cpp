// The .ASC and .ASL bulletins, byte for byte, in every style.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::Board;

const std::string kCrLf = "\r\n";
const std::string kTitle = "Welcome to Night Owl";  // 20 characters
const std::string kPause = "Press [Enter]";         // 13 characters: 33 blanks in front

std::string Row(const std::string& text) { return text + kCrLf; }
std::string Times(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
std::string Cp(int byte) { return std::string(1, static_cast<char>(byte)); }
// Takes character codes held as int, such as 196. A literal like '-' picks the char overload by
// exact match, so both kinds of call can stand side by side.
std::string Times(int n, int byte) { return std::string(static_cast<std::size_t>(n), static_cast<char>(byte)); }

// The text is centred in 79 columns: (79 - 13) / 2 = 33 blanks. The control file spells the code
// "@pause@" and the row must show it in capitals, right behind the text and with no padding after
// it.
std::string PauseRow() { return Row(Times(33, ' ') + kPause + "@PAUSE@"); }
// A tractor-feed row is 79 columns wide: 5 for the left edge, 69 for the field and 5 for the right
// edge.
std::string PlainRule() { return Row("---|-" + Times(69, '-') + "-|---"); }
std::string PunchedRule() { return Row("-o-|-" + Times(69, '-') + "-|-o-"); }
std::string Punched(const std::string& field) { return Row(" o | " + field + " | o "); }
std::string Plain(const std::string& field) { return Row("   | " + field + " |   "); }
// Pads on the right to the 69 columns of the field. The text may have at most 69 characters: a
// longer one gives a negative count, which Times casts to a huge size, and std::string throws.
std::string Field(const std::string& text) { return text + Times(69 - static_cast<int>(text.size()), ' '); }

struct Bulletins {
  std::string asc;
  std::string asl;
  testing::InProcessResult run;
};

// Runs the board with ASC and ASL enabled, the usual texts and `extra`
// control lines, over `news`.
Bulletins Make(std::initializer_list<std::string_view> extra, const std::string& news) {
  // The board lives just for this call, so both bulletins are read into strings before it goes
  // away.
  Board board;
  std::string control =
      testing::DosLines({"ASCPATH news", "ASLPATH news", "ASCEXT", "ASLEXT", "NEWSPATH news.txt", "TITLESTR " + kTitle,
                         "PAUSESTR " + kPause, "PAUSECODE @pause@", "SEPARATOR *****"});
  // The extra lines come last, behind the usual ones. STYLE and USECLEAR are not among the usual
  // lines, so a test that needs them has to pass them here.
  for (std::string_view line : extra) control += std::string(line) + kCrLf;
  board.write("bulletix.ctl", control);
  board.write("news.txt", news);
  Bulletins made;
  made.run = testing::RunBulletixInProcess(board.path());
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
  // report is added to the failure text to show what the run complained about.
  EXPECT_EQ(made.run.status, 0) << made.run.report;
  made.asc = board.read("news.asc");
  made.asl = board.read("news.asl");
  return made;
}

// An item starts with three header lines: the first is shown as the date and the third as the
// heading, while the second appears in no expected row. The body follows up to the separator. The
// first item has two body rows and the second has none, so both have an even count.
const std::string kTwoItems =
    testing::DosLines({"03-06-1996", "30-06-1996", "New areas!", "Two new areas for games", "are open to all.", "*****",
                       "10-06-1996", "31-12-1996", "Doors shut", "*****"});

TEST(TractorFeedStyle, HolesAlternateFromTopToBottom) {
  Bulletins made = Make({"STYLE 1"}, kTwoItems);
  // 31 characters of title text: 19 blanks in front, 19 behind.
  std::string title1 = Times(19, ' ') + kTitle + " 03-06-1996" + Times(19, ' ');
  std::string title2 = Times(19, ' ') + kTitle + " 10-06-1996" + Times(19, ' ');
  // Below the plain top rule the rows take turns: title punched, heading plain, first body row
  // punched, and so on through the bottom rule. An even number of body rows therefore ends in a
  // punched rule. When the blanks around a centred text are odd in number, the extra one goes
  // behind: "New areas!" leaves 59, so 29 in front and 30 behind.
  std::string expected = PlainRule() + Punched(title1) + Plain(Times(29, ' ') + "New areas!" + Times(30, ' ')) +
                         Punched(Field("Two new areas for games")) + Plain(Field("are open to all.")) + PunchedRule() +
                         PauseRow() +  // after two body rows
                         PlainRule() + Punched(title2) + Plain(Times(29, ' ') + "Doors shut" + Times(30, ' ')) +
                         PunchedRule() + PauseRow();  // no body rows
  EXPECT_EQ(made.asc, expected);
  EXPECT_EQ(made.asl, expected);  // style 1 has no box set
}

TEST(TractorFeedStyle, OneBodyRowIsPunchedAndTheBottomRulePlain) {
  Bulletins made = Make({"STYLE 1"}, testing::DosLines({"d", "e", "h", "only", "*****"}));
  // With one body row the bottom rule is the fourth row after the top rule and so comes out plain.
  // The title text has 22 characters here, leaving 47 blanks, of which 23 go in front.
  std::string expected = PlainRule() + Punched(Field(Times(23, ' ') + kTitle + " d")) +
                         Plain(Field(Times(34, ' ') + "h")) + Punched(Field("only")) + PlainRule() + PauseRow();
  EXPECT_EQ(made.asc, expected);
}

TEST(TractorFeedStyle, TextsAreCutToTheField) {
  std::string title60(60, 't');
  std::string heading80(80, 'h');
  std::string body69(69, 'b');
  // 69 characters that fit and 11 that do not. The surplus has to be dropped, not carried over to
  // a row of its own.
  std::string body80 = std::string(69, 'c') + "LOST-TEXT!!";
  Board board;
  // Written by hand and not through Make, which would add its own title and a pause text. With no
  // PAUSESTR the last row is half of 79 columns, rounded down: 39 blanks.
  board.write("bulletix.ctl", testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 1",
                                                 "TITLESTR " + title60, "SEPARATOR *****"}));
  board.write("news.txt", testing::DosLines({"10-06-1996", "e", heading80, body69, body80, "*****"}));
  ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
  // Title, blank and date make 60 + 1 + 10 = 71 characters, so the cut at 69 takes the last two
  // digits of the year. The two long body lines give one row each, hence the punched bottom rule.
  std::string expected = PlainRule() + Punched(title60 + " 10-06-19") + Plain(std::string(69, 'h')) + Punched(body69) +
                         Plain(std::string(69, 'c')) + PunchedRule() + Row(Times(39, ' '));
  EXPECT_EQ(board.read("news.asc"), expected);
}

TEST(TractorFeedStyle, FiftyCharacterTitleGetsNineBlanksInFrontAndTenBehind) {
  Board board;
  board.write("bulletix.ctl", testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 1",
                                                 "TITLESTR " + std::string(39, 't'), "SEPARATOR *****"}));
  board.write("news.txt", testing::DosLines({"10-06-1996", "e", "h", "*****"}));  // 39 + 1 + 10 = 50
  ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
  std::string rows = board.read("news.asc");
  // Skips the top rule with its line end, then takes one row: 79 columns and the two characters of
  // the line end.
  std::string titleRow = rows.substr(rows.find(kCrLf) + 2, 81);
  EXPECT_EQ(titleRow, Punched(Times(9, ' ') + std::string(39, 't') + " 10-06-1996" + Times(10, ' ')));
}

// The tab rows of styles 2 to 7 in the .ASC bulletin, with each style's box set.
TEST(FolderTabStyles, EachStyleDrawsItsOwnBoxSet) {
  // The codes are int so that Times and Cp receive them as byte values. Style 6 holds ordinary
  // characters in the same fields.
  struct Set {
    int style, tl, h, tr, v, bl, br, j;
  };
  for (const Set& s : {Set{2, 218, 196, 191, 179, 192, 217, 195}, Set{3, 213, 205, 184, 179, 212, 190, 198},
                       Set{4, 214, 196, 183, 186, 211, 189, 199}, Set{5, 201, 205, 187, 186, 200, 188, 204},
                       Set{6, '+', '-', '+', '|', '+', '+', '|'}, Set{7, 201, 205, 187, 179, 200, 188, 198}}) {
    Bulletins made =
        Make({"STYLE " + std::to_string(s.style)}, testing::DosLines({"10-06-96", "e", "Heading 10", "body", "*****"}));
    // The tab is as wide as the heading plus two frame characters, and title and date end at
    // column 79. With a heading of 10 this leaves 67 columns: 47 blanks before the 20 characters
    // of the title, 59 before the 8 of the date. Body rows have no frame, but are still padded to
    // 69.
    std::string expected = Row(Cp(s.tl) + Times(10, s.h) + Cp(s.tr) + Times(47, ' ') + kTitle) +
                           Row(Cp(s.v) + "Heading 10" + Cp(s.j) + Times(67, s.h)) +
                           Row(Cp(s.bl) + Times(10, s.h) + Cp(s.br) + Times(59, ' ') + "10-06-96") +
                           Row(Field("body")) + Row("") + PauseRow();
    EXPECT_EQ(made.asc, expected) << "style " << s.style;
    std::string plain =
        Row("+" + Times(10, '-') + "+" + Times(47, ' ') + kTitle) + Row("|Heading 10|" + Times(67, '-')) +
        Row("+" + Times(10, '-') + "+" + Times(59, ' ') + "10-06-96") + Row(Field("body")) + Row("") + PauseRow();
    EXPECT_EQ(made.asl, plain) << "style " << s.style;  // the ASL bulletin always uses the plain set
  }
}

TEST(FolderTabStyles, RowsOfTheDoubleLineStyleAreEach79Columns) {
  Board board;
  board.write("bulletix.ctl", testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 5",
                                                 "TITLESTR Owl!!!", "SEPARATOR *****"}));
  board.write("news.txt", testing::DosLines({"10-06-1996", "e", "Head", "*****"}));
  ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
  // A heading of 4 leaves 73 columns beside the tab: 67 blanks and the 6 characters of the title,
  // or 63 blanks and the 10 of the date. An item without a body still gets the empty row before
  // the pause row.
  std::string expected = Row(Cp(201) + Times(4, 205) + Cp(187) + Times(67, ' ') + "Owl!!!") +
                         Row(Cp(186) + "Head" + Cp(204) + Times(73, 205)) +
                         Row(Cp(200) + Times(4, 205) + Cp(188) + Times(63, ' ') + "10-06-1996") + Row("") +
                         Row(Times(39, ' '));
  EXPECT_EQ(board.read("news.asc"), expected);
}

TEST(FolderTabStyles, OverLongTextsAreCutSoNoRowPassesColumn79) {
  struct Case {
    std::size_t heading, title, date;
  };
  // The sizes cover a heading that is itself too long, one that leaves no room beside the tab, one
  // that leaves 7 columns for texts of 10, and an empty one. In the case 50/30/10 just the title
  // is cut, to 27, while the date stays whole.
  for (const Case& c :
       {Case{80, 20, 10}, Case{50, 30, 10}, Case{77, 5, 5}, Case{70, 10, 10}, Case{10, 71, 10}, Case{0, 71, 10}}) {
    Board board;
    board.write("bulletix.ctl", testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2",
                                                   "TITLESTR " + std::string(c.title, 't'), "SEPARATOR *****"}));
    board.write("news.txt", testing::DosLines({std::string(c.date, 'd'), "e", std::string(c.heading, 'h'), "*****"}));
    ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
    std::string rows = board.read("news.asc");
    // Two frame characters take their share of the 79 columns, so the heading is cut at 77 and
    // gets its room first. Title and date are then each cut to what is left: a heading of 80
    // becomes 77 and both vanish.
    std::size_t h = std::min<std::size_t>(c.heading, 77);
    std::size_t beside = 77 - h;
    std::size_t t = std::min(c.title, beside);
    std::size_t d = std::min(c.date, beside);
    std::string expected =
        Row(Cp(218) + Times(static_cast<int>(h), 196) + Cp(191) + std::string(beside - t, ' ') + std::string(t, 't')) +
        Row(Cp(179) + std::string(h, 'h') + Cp(195) + Times(static_cast<int>(beside), 196)) +
        Row(Cp(192) + Times(static_cast<int>(h), 196) + Cp(217) + std::string(beside - d, ' ') + std::string(d, 'd')) +
        Row("") + Row(Times(39, ' '));
    EXPECT_EQ(rows, expected) << c.heading << "/" << c.title << "/" << c.date;
  }
}

TEST(FolderTabStyles, AslIsTheSameForEveryTabStyleAndUsesOnlySevenBitFrames) {
  std::string first;
  for (int style = 2; style <= 7; ++style) {
    Bulletins made = Make({"STYLE " + std::to_string(style)}, kTwoItems);
    // Style 2 supplies the bulletin that the later styles are compared with.
    if (style == 2) first = made.asl;
    EXPECT_EQ(made.asl, first) << "style " << style;
    // Style 6 draws with the plain set itself, so here both bulletins have to agree.
    if (style == 6) {
      EXPECT_EQ(made.asc, made.asl);
    }
  }
  // The cast matters where char is signed: a frame byte such as 196 would be negative there and
  // pass as less than 128.
  for (char c : first) EXPECT_LT(static_cast<unsigned char>(c), 128u);
}

TEST(BodyReading, LineHoldingTheSeparatorEndsTheItemAfterIt) {
  Bulletins made = Make({"STYLE 2"}, testing::DosLines({"d", "e", "h", "*****  ", "d2", "e2", "h2", "x", "*****"}));
  // "*****  " is shown and ends the first item; "d2", "e2", "h2" are the next header.
  std::string second = Row(Cp(218) + Times(2, 196) + Cp(191) + Times(55, ' ') + kTitle) +
                       Row(Cp(179) + "h2" + Cp(195) + Times(75, 196)) +
                       Row(Cp(192) + Times(2, 196) + Cp(217) + Times(73, ' ') + "d2") + Row(Field("x")) + Row("") +
                       PauseRow();
  EXPECT_NE(made.asc.find(Row(Field("*****  "))), std::string::npos);
  // Compares the end of the bulletin, which shows that the second header was read from the line
  // right behind the padded separator.
  EXPECT_EQ(made.asc.substr(made.asc.size() - second.size()), second);
}

TEST(BodyReading, LowerCaseLineDoesNotMatchTheUpperCaseSeparator) {
  Board board;
  board.write("bulletix.ctl",
              testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR end"}));
  board.write("news.txt", testing::DosLines({"d", "e", "h", "end", "END"}));
  ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
  // A line equal to the separator is not shown, so finding "end" as a body row proves that it was
  // taken as text although the control file spells the separator in the same small letters.
  EXPECT_NE(board.read("news.asc").find(Row(Field("end"))), std::string::npos);
}

TEST(ClearScreen, EveryItemStartsWithAFormFeedInEveryStyle) {
  Bulletins tractor = Make({"STYLE 1", "USECLEAR YES"}, kTwoItems);
  EXPECT_EQ(tractor.asc.substr(0, 6), "\f---|-");
  // The second form feed has to follow the first item's pause row directly, with no row between
  // them.
  EXPECT_NE(tractor.asc.find(PauseRow() + "\f---|-"), std::string::npos);

  // No row is drawn in this style, so the form feeds count the items. kTwoItems has 10 lines,
  // which makes three items of three lines and a fourth cut off after its first line.
  Bulletins none = Make({"STYLE 8", "USECLEAR YES"}, kTwoItems);  // every three lines are one item
  EXPECT_EQ(none.asc, "\f\f\f\f");
  EXPECT_EQ(none.asl, "\f\f\f\f");
  // No STYLE line is given and no row is expected; without form feeds the bulletin stays empty.
  Bulletins zero = Make({"USECLEAR NO"}, kTwoItems);
  EXPECT_EQ(zero.asc, "");
}

// The choices for what the file format leaves open.
TEST(OpenEnds, ItemCutOffByTheEndOfTheFileIsFinished) {
  Bulletins made = Make({"STYLE 1"}, testing::DosLines({"d", "e", "h", "last words"}));
  EXPECT_EQ(made.asc, PlainRule() + Punched(Field(Times(23, ' ') + kTitle + " d")) +
                          Plain(Field(Times(34, ' ') + "h")) + Punched(Field("last words")) + PlainRule() + PauseRow());
  Bulletins noLineEnd = Make({"STYLE 1"}, "d\r\ne\r\nh\r\nlast words");
  EXPECT_EQ(noLineEnd.asc, made.asc);
  // The file ends after the date, and the missing heading counts as empty. The tab shrinks to its
  // two frame characters and leaves 77 columns: 57 blanks before the title, 76 before "d".
  Bulletins headerOnly = Make({"STYLE 2"}, "d\r\n");
  EXPECT_EQ(headerOnly.asc, Row(Cp(218) + Cp(191) + Times(57, ' ') + kTitle) + Row(Cp(179) + Cp(195) + Times(77, 196)) +
                                Row(Cp(192) + Cp(217) + Times(76, ' ') + "d") + Row("") + PauseRow());
}

TEST(OpenEnds, EmptyLinesAfterTheLastItemAreNoItem) {
  Bulletins clean = Make({"STYLE 2"}, kTwoItems);
  // Five empty lines would be enough for a header of three and a body of two, yet must not start
  // an item.
  Bulletins trailing = Make({"STYLE 2"}, kTwoItems + "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(trailing.asc, clean.asc);
  // Empty lines at the end of the file are also dropped from an item that has no closing
  // separator, so it comes out as if the separator stood right after "body".
  Bulletins cutOff = Make({"STYLE 2"}, testing::DosLines({"d", "e", "h", "body", "", ""}));
  EXPECT_EQ(cutOff.asc, Make({"STYLE 2"}, testing::DosLines({"d", "e", "h", "body", "*****"})).asc);
  Bulletins empty = Make({"STYLE 2"}, "");
  EXPECT_EQ(empty.asc, "");
  // "\x1a" is the DOS end-of-file character. USECLEAR is on because even an item without text
  // would then leave a form feed behind.
  Bulletins blank = Make({"STYLE 2", "USECLEAR YES"}, "\r\n\r\n\x1a");
  EXPECT_EQ(blank.asc, "");
}

TEST(OpenEnds, EmptySeparatorEndsTheBodyAtAnEmptyLine) {
  Board board;
  board.write("bulletix.ctl", testing::DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 1"}));
  board.write("news.txt", testing::DosLines({"d", "e", "h", "body", "", "d2", "e2", "h2", ""}));
  ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
  std::string asc = board.read("news.asc");
  // The title is empty too, but the blank before the date stays: " d" has 2 characters and gets 67
  // / 2 = 33 blanks in front. The second item meets its empty line at once, so it has no body and
  // its bottom rule is punched.
  EXPECT_EQ(asc, PlainRule() + Punched(Field(Times(33, ' ') + " d")) + Plain(Field(Times(34, ' ') + "h")) +
                     Punched(Field("body")) + PlainRule() + Row(Times(39, ' ')) + PlainRule() +
                     Punched(Field(Times(33, ' ') + " d2")) + Plain(Field(Times(33, ' ') + "h2")) + PunchedRule() +
                     Row(Times(39, ' ')));
}

}  // namespace
}  // namespace bulletix
