// The .ANS bulletin on a real terminal: a sample-like board's bulletins in
// style 1 and style 2 are played into libvterm's 80 x 25 screen, and the test
// looks at what a caller sees there: each character in its column, nothing in
// the 80th column, and the colours of the boxes, the title, the heading and
// the body. The terminal shows bold colours bright, as the PC screens of
// callers did; code page 437 bytes are shown by their glyphs.
#include <gtest/gtest.h>

#ifdef BULLETIX_HAVE_VTERM

#include <vterm.h>

#include <string>

#include "os/cp437.h"
#include "support/board.h"

namespace bulletix {
namespace {

using testing::Board;

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Terminal colour indexes: the eight ANSI colours, +8 for bright.
enum Colour : int { kBlack = 0, kBlue = 4, kLightGrey = 7, kLightRed = 9, kYellow = 11, kLightBlue = 12, kWhite = 15 };

class Screen {
 public:
  Screen() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Screen() { vterm_free(vt_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void show(const std::string& cp437) {
    std::string utf8;
    for (char c : cp437) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 128) {
        utf8 += c;  // text, and the control bytes of the sequences
      } else {
        AppendUtf8(utf8, Cp437Glyph(byte));
      }
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  char32_t at(int row, int column) const { return cell(row, column).chars[0]; }
  // The row's characters in columns 1 to 80; an untouched cell is "\0".
  std::u32string row(int r) const {
    std::u32string text;
    for (int column = 0; column < kColumns; ++column) text += at(r, column);
    return text;
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

std::u32string U(const std::string& cp437) {
  std::u32string text;
  for (char c : cp437) text += Cp437Glyph(static_cast<unsigned char>(c));
  return text;
}
std::u32string Repeat(std::size_t n, char32_t c) { return std::u32string(n, c); }

int Index(const VTermColor& colour) { return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1; }

constexpr int kAny = -1;

// Columns first..last of a row (1-based, as a sysop counts them) in one
// foreground and one background; kAny leaves one of them unchecked.
void ExpectColours(const Screen& screen, int row, int first, int last, int foreground, int background = kAny) {
  for (int column = first; column <= last; ++column) {
    VTermScreenCell cell = screen.cell(row, column - 1);
    if (foreground != kAny) {
      EXPECT_EQ(Index(cell.fg), foreground) << "row " << row + 1 << " column " << column;
    }
    if (background != kAny) {
      EXPECT_EQ(Index(cell.bg), background) << "row " << row + 1 << " column " << column;
    }
  }
}

// A board as a sysop sets one up: the four bulletins, light blue boxes with
// white and yellow texts, three items of news.
void WriteBoard(const Board& board, int style) {
  board.control({"; Night Owl BBS - news bulletins",
                 "SYSOP Jane Doe",
                 "BBSNAME Night Owl BBS",
                 "ANSPATH news",
                 "ASCPATH news",
                 "ASLPATH news",
                 "AVTPATH news",
                 "ANSEXT",
                 "ASCEXT",
                 "ASLEXT",
                 "AVTEXT",
                 "NEWSPATH news.txt",
                 "USECLEAR NO",
                 "RUNMAINT NO",
                 "TITLESTR @BBS@ News",
                 "PAUSESTR Press [Enter]",
                 "PAUSECODE |P",
                 "SEPARATOR -----",
                 "STYLE " + std::to_string(style),
                 "BOXCOLOUR 9",
                 "LINE1BGCOLOUR 1",
                 "LINE2BGCOLOUR 0",
                 "HEADERCOLOUR 15",
                 "TITLECOLOUR 14",
                 "MAINTEXTCOLOUR 7",
                 "PAUSEFGCOLOUR 12"});
  board.news({"03-06-1996", "30-06-1996", "New file areas", "Two new areas hold shareware games;",
              "uploads there count double", "until the end of the month.", "-----", "10-06-1996", "31-12-1996",
              "Doors closed this weekend", "-----", "14-06-1996", "14-07-1996", "Welcome, new callers",
              "Read the rules in bulletin 1.", "Have fun!", "-----"});
}

std::string MakeAnsBulletin(int style) {
  Board board;
  WriteBoard(board, style);
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return board.read("news.ans");
}

const std::u32string kTitle = U("Night Owl BBS News");  // 18 characters

TEST(AnsiOnATerminal, TractorFeedPaper) {
  Screen screen;
  screen.show(MakeAnsBulletin(1));

  std::u32string dashes = Repeat(69, U'-');
  auto centred = [](const std::u32string& text) {
    std::size_t front = (69 - text.size()) / 2;
    return Repeat(front, U' ') + text + Repeat(69 - text.size() - front, U' ');
  };
  auto field = [](const std::string& text) { return U(text) + Repeat(69 - text.size(), U' '); };
  const std::u32string end = Repeat(1, U'\0');  // the 80th column stays empty
  // Rows of the first item; punched rows on LINE2BGCOLOUR (black), plain rows on LINE1BGCOLOUR (blue).
  struct Row {
    std::u32string text;
    int background;
  };
  const Row rows[] = {
      {U"---|-" + dashes + U"-|---" + end, kBlue},
      {U" o | " + centred(kTitle + U" 03-06-1996") + U" | o " + end, kBlack},
      {U"   | " + centred(U"New file areas") + U" |   " + end, kBlue},
      {U" o | " + field("Two new areas hold shareware games;") + U" | o " + end, kBlack},
      {U"   | " + field("uploads there count double") + U" |   " + end, kBlue},
      {U" o | " + field("until the end of the month.") + U" | o " + end, kBlack},
      {U"---|-" + dashes + U"-|---" + end, kBlue},  // plain after three body rows
  };
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(screen.row(r), rows[r].text) << "row " << r + 1;
    ExpectColours(screen, r, 1, 79, kAny, rows[r].background);
    ExpectColours(screen, r, 1, 5, kLightBlue);  // the margins and rule ends
    ExpectColours(screen, r, 75, 79, kLightBlue);
  }
  ExpectColours(screen, 0, 1, 79, kLightBlue);                               // the whole rule
  ExpectColours(screen, 1, 6, 74, kWhite);                                   // the title text
  ExpectColours(screen, 2, 6, 74, kYellow);                                  // the heading
  for (int r = 3; r <= 5; ++r) ExpectColours(screen, r, 6, 74, kLightGrey);  // the body

  EXPECT_EQ(screen.row(7), Repeat(33, U' ') + U"Press [Enter]|P" + Repeat(32, U'\0'));
  ExpectColours(screen, 7, 34, 48, kLightRed, kBlack);

  // After the reset, the next item looks the same: its rule on blue, its title white on black.
  EXPECT_EQ(screen.row(8), rows[0].text);
  ExpectColours(screen, 8, 1, 79, kLightBlue, kBlue);
  ExpectColours(screen, 9, 6, 74, kWhite, kBlack);
  EXPECT_EQ(screen.row(11), U"-o-|-" + dashes + U"-|-o-" + end);  // no body rows: a punched rule
  ExpectColours(screen, 11, 1, 79, kLightBlue, kBlack);
  EXPECT_EQ(screen.cursor().row, 20);
  EXPECT_EQ(screen.cursor().col, 0);
}

TEST(AnsiOnATerminal, FolderTab) {
  Screen screen;
  screen.show(MakeAnsBulletin(2));

  const std::u32string end = Repeat(1, U'\0');
  // "New file areas" is 14 characters: the tab is 16 columns wide.
  EXPECT_EQ(screen.row(0), U"\u250C" + Repeat(14, U'\u2500') + U"\u2510" + Repeat(45, U' ') + kTitle + end);
  EXPECT_EQ(screen.row(1), U"\u2502" + U("New file areas") + U"\u251C" + Repeat(63, U'\u2500') + end);
  EXPECT_EQ(screen.row(2), U"\u2514" + Repeat(14, U'\u2500') + U"\u2518" + Repeat(53, U' ') + U("03-06-1996") + end);
  // TITLESTR and the date end in column 79.
  EXPECT_EQ(screen.at(0, 78), U's');
  EXPECT_EQ(screen.at(2, 78), U'6');

  ExpectColours(screen, 0, 1, 16, kLightBlue);  // the tab's top edge
  ExpectColours(screen, 0, 62, 79, kYellow);    // TITLESTR
  ExpectColours(screen, 1, 1, 1, kLightBlue);
  ExpectColours(screen, 1, 2, 15, kWhite);       // the heading
  ExpectColours(screen, 1, 16, 79, kLightBlue);  // the junction and the line to the right edge
  ExpectColours(screen, 2, 1, 16, kLightBlue);   // the bottom edge keeps the box colour of the row above
  ExpectColours(screen, 2, 70, 79, kWhite);      // the date
  for (int r = 3; r <= 5; ++r) ExpectColours(screen, r, 1, 69, kLightGrey);
  EXPECT_EQ(screen.row(3), U("Two new areas hold shareware games;") + Repeat(34, U' ') + Repeat(11, U'\0'));
  EXPECT_EQ(screen.row(6), Repeat(80, U'\0'));  // the blank row
  EXPECT_EQ(screen.row(7), Repeat(33, U' ') + U"Press [Enter]|P" + Repeat(32, U'\0'));
  ExpectColours(screen, 7, 34, 48, kLightRed);

  // The colour state runs on into the next item: its box is still light blue.
  EXPECT_EQ(screen.at(8, 0), U'\u250C');
  ExpectColours(screen, 8, 1, 27, kLightBlue);
  ExpectColours(screen, 9, 2, 26, kWhite);
  EXPECT_EQ(screen.cursor().row, 20);
}

}  // namespace
}  // namespace bulletix

#else

TEST(AnsiOnATerminal, TractorFeedPaper) { GTEST_SKIP() << "libvterm-dev is not installed; .ci/run installs it"; }
TEST(AnsiOnATerminal, FolderTab) { GTEST_SKIP() << "libvterm-dev is not installed; .ci/run installs it"; }

#endif
