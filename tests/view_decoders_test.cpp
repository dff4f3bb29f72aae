// The decoders of bulletix-view on small inputs: what each ANSI, AVATAR and
// plain text code draws, where the cursor goes, the colours, and what bad
// input gives (the bytes drawn as they stand and a warning at their offset,
// counts bounded by the screen, a picture cut at its bound); the Ctrl-Z that
// ends a picture and the SAUCE record after it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/bulletin_decoder.h"
#include "view/bulletin_decoder_for_tests.h"
#include "view/sauce.h"

namespace bulletix::view {
namespace {

using namespace std::string_literals;

// Each screen as its rows joined by "\n", each row's blanks at the end left off.
std::vector<std::string> Screens(const Picture& picture) {
  // Builds one string per screen so that a whole picture can be compared with a list of literals.
  // A screen without rows and a screen with one blank row both come out as "", so a case that must
  // tell them apart cannot do it through this helper.
  std::vector<std::string> screens;
  for (const Screen& screen : picture.screens) {
    std::string text;
    for (std::size_t r = 0; r < screen.rows.size(); ++r) {
      std::string row;
      // The byte itself is kept, not the symbol it is shown as, so a case expects "\x01" where
      // control byte 1 was drawn.
      for (const Cell& cell : screen.rows[r]) row += static_cast<char>(cell.character);
      // On a row of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole row is erased. Cells that were never drawn and cells erased to blanks at the end of
      // a row therefore compare alike.
      row.erase(row.find_last_not_of(' ') + 1);
      text += (r > 0 ? "\n" : "") + row;
    }
    screens.push_back(text);
  }
  return screens;
}

// One warning a case expects. The offset counts bytes of the input from 0: in "ab\x1b[1;" the
// broken sequence is reported at 2, where its ESC stands.
struct Expected {
  std::size_t offset;
  const char* fragment;  // a part of the warning's text
};

// One row of the table below. The warnings are compared in number and in order, so an empty list
// demands that the input gives none.
struct DecodeCase {
  const char* name;
  ViewFormat format;
  // A literal that holds a NUL needs the s suffix. Converted from a plain char pointer,
  // "\x16\x08\x00\x00Y" would end at its first NUL and lose three of its five bytes.
  std::string input;
  std::vector<std::string> screens;
  std::vector<Expected> warnings;
};

const ViewFormat kAnsi = ViewFormat::kAnsi;
const ViewFormat kAvatar = ViewFormat::kAvatar;
const ViewFormat kText = ViewFormat::kText;

// Exactly one full row. It has to be defined before kCases, because globals of one source file are
// initialised in the order they are written and kCases copies its value.
const std::string k80 = std::string(80, 'x');

// Two traces. In "counts stop at the screen's edges" the first count ends at column 80, X is drawn
// there and wraps the cursor to the start of the next row, and going up from there puts Y in
// column 1 of the top row. In the first AVATAR case two moves left put X over "a", two moves right
// put Y in the third column, and Z and W follow one row up and one down. A literal is split where
// a hex digit follows a hex escape: "\x1bcX" would take the c into the escape.
const DecodeCase kCases[] = {
    // Text and the control bytes every format shares.
    {"CR LF ends a row", kAnsi, "ab\r\ncd", {"ab\ncd"}, {}},
    {"a lone LF goes down in the same column", kText, "ab\ncd", {"ab\n  cd"}, {}},
    {"the 80th column wraps at once, as on a PC", kText, k80 + "\r\ny", {k80 + "\n\ny"}, {}},
    {"tab, backspace, bell and NUL", kText, "a\tb\r\nxy\bz\a\0!"s, {"a       b\nxz!"}, {}},
    {"a form feed starts a new screen", kText, "ab\r\ncd\fef", {"ab\ncd", "ef"}, {}},
    {"a form feed at the start clears an empty screen", kText, "\fab", {"ab"}, {}},
    {"a form feed at the end leaves an empty screen", kText, "ab\f", {"ab", ""}, {}},
    {"other control bytes are drawn as their symbols",
     kText,
     "a\x01\x1b[0mb",
     {"a\x01\x1b[0mb"},
     {{1, "control byte 1 (^A)"}, {2, "control byte 27 (ESC)"}}},
    {"a Ctrl-Z ends the picture", kText, "ab\x1a", {"ab"}, {}},
    {"what stands after the Ctrl-Z is not drawn",
     kAnsi,
     "ab\x1a\r\ncd",
     {"ab"},
     {{2, "a Ctrl-Z ends the picture here, as on a board; the 4 bytes after it are not drawn"}}},

    // ANSI cursor and erase sequences.
    {"CUP goes to row and column", kAnsi, "\x1b[3;5HX", {"\n\n    X"}, {}},
    {"f is CUP too", kAnsi, "\x1b[2;2fX", {"\n X"}, {}},
    {"CUP without numbers goes home", kAnsi, "abc\x1b[HX", {"Xbc"}, {}},
    {"C and D move right and left", kAnsi, "\x1b[5CX\x1b[2DY", {"    YX"}, {}},
    {"A moves up, B down", kAnsi, "a\r\n\r\nb\x1b[2AX\x1b[BY", {"aX\n  Y\nb"}, {}},
    {"counts stop at the screen's edges",
     kAnsi,
     "\x1b[99999999999CX\x1b[999AY",
     {"Y" + std::string(78, ' ') + "X"},
     {}},
    {"J erases to the end of the screen", kAnsi, "abc\r\ndef\x1b[1;2H\x1b[J", {"a\n"}, {}},
    {"1J erases to the cursor", kAnsi, "abc\r\ndef\x1b[2;2H\x1b[1J", {"\n  f"}, {}},
    {"2J starts a new screen", kAnsi, "abc\x1b[2JX", {"abc", "X"}, {}},
    {"K erases to the end of the line", kAnsi, "abcdef\x1b[1;3H\x1b[K", {"ab"}, {}},
    {"1K erases to the cursor", kAnsi, "abcdef\x1b[1;3H\x1b[1K", {"   def"}, {}},
    {"2K erases the line", kAnsi, "abcdef\x1b[2K", {""}, {}},
    {"s and u save and restore the cursor", kAnsi, "ab\x1b[s\r\n\r\ncd\x1b[uX", {"abX\n\ncd"}, {}},

    // ANSI codes that are not known, or broken, are drawn as they stand.
    {"an unknown sequence", kAnsi, "a\x1b[?25lb", {"a\x1b[?25lb"}, {{1, "unknown escape sequence ESC[?25l"}}},
    {"a known letter with numbers it does not take",
     kAnsi,
     "\x1b[5J",
     {"\x1b[5J"},
     {{0, "unknown escape sequence ESC[5J"}}},
    {"ESC without [",
     kAnsi,
     "\x1b"
     "cX",
     {"\x1b"
      "cX"},
     {{0, "unknown escape code ESC followed by 99 ('c')"}}},
    {"an unknown colour attribute is ignored", kAnsi, "\x1b[7mX", {"X"}, {{0, "colour attribute 7"}}},
    {"the picture ends inside a sequence", kAnsi, "ab\x1b[1;", {"ab\x1b[1;"}, {{2, "ends inside an escape sequence"}}},
    {"the picture ends after ESC", kAnsi, "ab\x1b", {"ab\x1b"}, {{2, "ends inside an escape sequence: ESC"}}},
    {"a line end breaks a sequence",
     kAnsi,
     "\x1b[1\r\nx",
     {"\x1b[1\nx"},
     {{0, "broken escape sequence ESC[1 (byte 13 (^M)"}}},
    {"a Ctrl-Z inside a sequence breaks it and ends the picture", kAnsi, "a\x1b[1\x1a", {"a\x1b[1"}, {{1, "broken"}}},
    {"a sequence longer than a terminal waits for",
     kAnsi,
     "\x1b[" + std::string(70, '1') + "m",
     {"\x1b[" + std::string(70, '1') + "m"},
     {{0, "longer than 64 bytes"}}},

    // AVATAR level-0 codes.
    {"^V^C to ^V^F move the cursor",
     kAvatar,
     "ab\x16\x05\x16\x05X\r\n\x16\x06\x16\x06Y\x16\x03Z\x16\x04W",
     {"Xb Z\n  Y W"},
     {}},
    {"^V^G clears to the end of the line", kAvatar, "abcdef\x16\x08\x01\x03\x16\x07", {"ab"}, {}},
    {"^V^H goes to row and column", kAvatar, "\x16\x08\x03\x05X\x16\x08\x00\x00Y"s, {"Y\n\n    X"}, {}},
    {"^V^H stops at column 80", kAvatar, "\x16\x08\x01\xc8X", {std::string(79, ' ') + "X"}, {}},
    {"^Y repeats a character", kAvatar, "\x19-\x05|\x19-\x00|"s, {"-----||"}, {}},
    {"a repeated control byte is one warning",
     kAvatar,
     "\x19\x01\x05",
     {"\x01\x01\x01\x01\x01"},
     {{1, "control byte 1"}}},
    {"a repeat of 255 wraps as text does",
     kAvatar,
     "\x19=\xff",
     {std::string(80, '=') + "\n" + std::string(80, '=') + "\n" + std::string(80, '=') + "\n" + std::string(15, '=')},
     {}},
    {"^L starts a new screen", kAvatar, "ab\x0cX", {"ab", "X"}, {}},
    {"an unknown ^V code",
     kAvatar,
     "\x16\x0fX",
     {"\x16\x0fX"},
     {{0, "unknown AVATAR code ^V followed by 15 (^O)"}, {1, "control byte 15"}}},
    {"the picture ends inside ^V", kAvatar, "ab\x16", {"ab\x16"}, {{2, "ends inside an AVATAR code: 22 (^V)"}}},
    {"the picture ends inside ^V^A", kAvatar, "ab\x16\x01", {"ab\x16\x01"}, {{2, "ends inside an AVATAR code: 22 1"}}},
    {"the picture ends inside ^V^H",
     kAvatar,
     "\x16\x08\x05",
     {"\x16\x08\x05"},
     {{0, "ends inside an AVATAR code: 22 8 5"}}},
    {"the picture ends inside ^Y", kAvatar, "\x19-", {"\x19-"}, {{0, "ends inside a repeat code"}}},
    {"a repeat count of 26 is a Ctrl-Z a board may stop at",
     kAvatar,
     "\x19-\x1aX",
     {std::string(26, '-') + "X"},
     {{2, "the repeat code 25 45 26 holds 26, a Ctrl-Z"}}},
    {"an attribute of 26 too", kAvatar, "\x16\x01\x1aX", {"X"}, {{2, "the AVATAR code 22 1 26 holds 26, a Ctrl-Z"}}},
    {"ANSI codes in an AVATAR bulletin are drawn", kAvatar, "\x1b[0m", {"\x1b[0m"}, {{0, "control byte 27 (ESC)"}}},
};

TEST(ViewDecoders, DrawTheCodesAndWarnOfBadOnes) {
  for (const DecodeCase& c : kCases) {
    // Names the case in each failure below, which would otherwise show just the line of the loop.
    SCOPED_TRACE(c.name);
    DecodedBulletin decoded = DecodeBulletin(c.format, c.input);
    EXPECT_EQ(Screens(decoded.picture), c.screens);
    // Must be an ASSERT: the loop below indexes the decoded warnings by the expected count, and a
    // shorter list would be read past its end. A failure here leaves the test, so the cases after
    // it are not run.
    ASSERT_EQ(decoded.picture.warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      const DecodeWarning& warning = decoded.picture.warnings[i];
      EXPECT_EQ(warning.offset, c.warnings[i].offset) << warning.text;
      EXPECT_NE(warning.text.find(c.warnings[i].fragment), std::string::npos) << warning.text;
    }
  }
}

// Looks at one cell of the last screen. Colours are numbered in the PC's order, not in ANSI's:
// ANSI 34 is 1, 31 is 4 and 33 is 6, and bright adds 8, so "1;34" gives 9 and "1;33" gives 14. An
// AVATAR attribute already has that order: 0x1e is 1 x 16 + 14, and 0x9e gives the same pair
// because its top bit is dropped.
struct ColourCase {
  const char* name;
  ViewFormat format;
  std::string input;
  int row, column;  // of the cell looked at, 0-based
  int foreground, background;
  bool blink;
};

// Several cases look at a cell where no character was drawn, such as column 40 after a 2K or
// column 79 after ^V^G. They check that erasing leaves the current background behind and does not
// just blank the characters.
const ColourCase kColourCases[] = {
    {"bright and a colour", kAnsi, "\x1b[1;34mX", 0, 0, 9, 0, false},
    {"the colour, then bright", kAnsi, "\x1b[34;1mX", 0, 0, 9, 0, false},
    {"a background", kAnsi, "\x1b[1;44;33mX", 0, 0, 14, 1, false},
    {"blink", kAnsi, "\x1b[5;31mX", 0, 0, 4, 0, true},
    {"0 turns everything off", kAnsi, "\x1b[1;5;44;33m\x1b[0;37mX", 0, 0, 7, 0, false},
    {"no number is 0", kAnsi, "\x1b[44mX\x1b[mY", 0, 1, 7, 0, false},
    {"a colour keeps bright", kAnsi, "\x1b[1;31m\x1b[32mX", 0, 0, 10, 0, false},
    {"erasing paints the background", kAnsi, "\x1b[44m\x1b[2K", 0, 40, 7, 1, false},
    {"erasing an untouched row in a colour makes it", kAnsi, "\x1b[2;1H\x1b[41m\x1b[K", 1, 79, 7, 4, false},
    {"an AVATAR attribute is background x 16 + foreground", kAvatar, "\x16\x01\x1eX", 0, 0, 14, 1, false},
    {"its top bit is no blink", kAvatar, "\x16\x01\x9eX", 0, 0, 14, 1, false},
    {"^V^B blinks", kAvatar, "\x16\x01\x0c\x16\x02X", 0, 0, 12, 0, true},
    {"until the next attribute", kAvatar, "\x16\x02X\x16\x01\x07Y", 0, 1, 7, 0, false},
    {"^L leaves cyan on black", kAvatar,
     "\x16\x01\x1e"
     "a\x0cX",
     0, 0, 3, 0, false},
    {"^V^G paints in the attribute", kAvatar, "\x16\x01\x10\x16\x07", 0, 79, 0, 1, false},
    {"a plain bulletin is light grey on black", kText, "X", 0, 0, 7, 0, false},
};

TEST(ViewDecoders, Colours) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.name);
    Picture picture = DecodeBulletin(c.format, c.input).picture;
    // Rows exist only as far down as something was drawn or erased, so the row must be known to be
    // there before it is indexed below.
    ASSERT_GT(picture.screens.back().rows.size(), static_cast<std::size_t>(c.row));
    // The last screen is the one that counts after a ^L: in the "cyan on black" case the X stands
    // on the second screen. The reference stays valid because picture is a local that outlives it.
    const Cell& cell = picture.screens.back().rows[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)];
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.blink, c.blink);
  }
}

TEST(ViewDecoders, ThePictureStopsAtItsBound) {
  std::string rows;
  // Each line is 3 bytes and fills one row. The 10 lines beyond the bound make sure there is input
  // left to cut off.
  for (int i = 0; i < kMaxRows + 10; ++i) rows += "x\r\n";
  for (ViewFormat format : {kAnsi, kAvatar, kText}) {
    Picture picture = DecodeBulletin(format, rows).picture;
    EXPECT_EQ(picture.rowCount(), kMaxRows);
    ASSERT_EQ(picture.warnings.size(), 1u);
    // The rows that fit take up bytes 0 to 3 x kMaxRows - 1, so the first byte not drawn is at 3 x
    // kMaxRows, which is 15000 for the 5000 rows named in the text. The warning and picture.end
    // both give that offset.
    EXPECT_EQ(picture.warnings[0].offset, 3u * kMaxRows);
    EXPECT_EQ(picture.warnings[0].text, "the picture is longer than 5000 rows; the rest is not drawn");
    EXPECT_EQ(picture.end, 3u * kMaxRows);
  }
  // A cursor sent far down goes to the last row there is room for.
  Picture far = DecodeBulletin(kAnsi, "\x1b[99999;99999HZ").picture;
  EXPECT_EQ(far.rowCount(), kMaxRows);
  // Holding the cursor back at the bound does not count as bad input, although the row asked for
  // lies far below it.
  EXPECT_TRUE(far.clean());
}

// Each of the 500 bytes is worth a warning of its own. The first kMaxWarnings are stored and the
// rest just counted, so the two numbers add up to 500 and bad input cannot make the list grow
// without end.
TEST(ViewDecoders, WarningsBeyondAHundredAreCounted) {
  Picture picture = DecodeBulletin(kText, std::string(500, '\x01')).picture;
  EXPECT_EQ(picture.warnings.size(), kMaxWarnings);
  EXPECT_EQ(picture.moreWarnings, 500 - kMaxWarnings);
}

// The warning that tells why the picture ended is stored even when the list is already full, since
// it would otherwise be lost among the counted ones. The list then holds kMaxWarnings + 1 entries,
// and moreWarnings counts the dropped control byte warnings alone: 120 - 100 = 20.
TEST(ViewDecoders, TheWarningsOfThePicturesEndingAreKeptPastAHundred) {
  std::string rows;
  // On their own these lines would just fit. After the 120 control bytes, which take one full row
  // and 40 columns of the next, the first x lands on the second row, so the last x would need row
  // kMaxRows + 1 and the picture is cut.
  for (int i = 0; i < kMaxRows; ++i) rows += "x\r\n";
  const std::string many(120, '\x01');
  struct Case {
    std::string input;
    std::string ending;
  } cases[] = {
      {many + rows, "the picture is longer than 5000 rows; the rest is not drawn"},
      {many + "\x1a" + "ab", "a Ctrl-Z ends the picture here, as on a board; the 2 bytes after it are not drawn"},
  };
  for (ViewFormat format : {kAnsi, kAvatar, kText}) {
    for (const Case& c : cases) {
      Picture picture = DecodeBulletin(format, c.input).picture;
      // An ASSERT, so that back() below is not called on an empty list.
      ASSERT_EQ(picture.warnings.size(), kMaxWarnings + 1);
      EXPECT_EQ(picture.warnings.back().text, c.ending);
      EXPECT_EQ(picture.moreWarnings, 120 - kMaxWarnings);
    }
  }
}

TEST(ViewDecoders, BinaryGarbageStaysInsideTheScreen) {
  // The seed is fixed and mt19937 gives the same numbers on each platform, so a failure can be
  // repeated. The generator is shared by all rounds and formats, which gives each round other
  // bytes.
  std::mt19937 random(7);
  for (ViewFormat format : {kAnsi, kAvatar, kText}) {
    for (int round = 0; round < 20; ++round) {
      std::string garbage(20000, '\0');
      // Mostly codes, so that the decoders' paths are all taken.
      const char codes[] = {'\x1b', '[', ';', '\x16', '\x19', '\x0c', '\r', '\n', '1', '9', 'H', 'J', 'm'};
      for (char& c : garbage) {
        auto value = static_cast<unsigned>(random());
        // The low part of the number picks the kind and the bits from 8 up pick the byte. 768
        // divides by 3 and gives the raw byte 3; 769 does not, and gives codes[3], the ^V. About
        // one byte in three is raw, the others come from the list.
        c = value % 3 == 0 ? static_cast<char>(value >> 8) : codes[(value >> 8) % sizeof codes];
      }
      Picture picture = DecodeBulletin(format, garbage).picture;
      EXPECT_LE(picture.rowCount(), kMaxRows);
      for (const Screen& screen : picture.screens) {
        for (const Row& row : screen.rows) {
          for (const Cell& cell : row) {
            // Bright adds 8 to a foreground, so it runs from 0 to 15, while a background has no
            // bright half and runs from 0 to 7. An ASSERT stops at the first bad cell instead of
            // reporting thousands.
            ASSERT_LT(cell.foreground, 16);
            ASSERT_LT(cell.background, 8);
          }
        }
      }
    }
  }
}

// A SAUCE record as ANSI art editors write it.
std::string Sauce(std::uint8_t fileType, const std::vector<std::string>& comments, std::uint8_t promised) {
  // The comment block goes before the record: "COMNT" and 64 bytes for each comment. The record is
  // 128 bytes long: 7 for its mark and version, 83 for the four text fields, 4 + 1 + 1 + 8 for
  // size, types and dimensions, 1 + 1 for comment count and flags, and 22 for the font. The
  // promised count is separate from the comments given, so that a test can make the two disagree.
  std::string block;
  if (!comments.empty()) {
    block = "COMNT";
    // A comment may have at most 64 bytes. For a longer one the unsigned difference wraps to a
    // huge number and std::string throws.
    for (const std::string& comment : comments) block += comment + std::string(64 - comment.size(), ' ');
  }
  std::string record = "SAUCE00";
  // Appends to the record in place, so the order of the calls is the layout. As with comments, a
  // text must not be longer than its width.
  auto field = [&](const std::string& text, std::size_t width) {
    record += text + std::string(width - text.size(), ' ');
  };
  field("Night Owl news", 35);
  field("Ann Example", 20);
  field("Night Owl BBS", 20);
  field("20261222", 8);
  // Numbers are stored low byte first: 0x34, 0x12 is 0x1234, or 4660, as the test below expects.
  // The s suffix keeps the NUL bytes, without which the later fields would shift.
  record += "\x34\x12\0\0"s;  // file size 0x1234
  record += '\x01';           // character
  record += static_cast<char>(fileType);
  record += "\x50\0\x19\0\0\0\0\0"s;  // 80 columns, 25 rows
  record += static_cast<char>(promised);
  record += '\x01';  // iCE colours
  // The font name is filled up with NULs where the fields above use blanks, so the reader is
  // tested on both kinds of padding.
  record += "IBM VGA" + std::string(15, '\0');
  return block + record;
}

TEST(ViewSauce, TheRecordIsReadAndNeverDrawn) {
  std::string file = "ab\x1a" + Sauce(1, {"Made for the", "news of December"}, 2);
  SauceRecord sauce = ReadSauce(file);
  ASSERT_TRUE(sauce.present);
  // The start is that of the comment block, not of the record proper: "ab" and the Ctrl-Z are 3
  // bytes, and "SAUCE" itself comes 5 + 2 x 64 = 133 bytes later, at 136.
  EXPECT_EQ(sauce.start, 3u);
  EXPECT_EQ(PictureBytes(file, sauce), "ab\x1a");
  std::vector<std::string> lines = SauceLines(sauce);
  const std::vector<std::string> expected = {"SAUCE title: Night Owl news",
                                             "SAUCE author: Ann Example",
                                             "SAUCE group: Night Owl BBS",
                                             "SAUCE date: 20261222",
                                             "SAUCE file size: 4660",
                                             "SAUCE data type: 1 (character)",
                                             "SAUCE file type: 1 (ANSI)",
                                             "SAUCE width: 80 columns",
                                             "SAUCE height: 25 rows",
                                             "SAUCE iCE colours: yes",
                                             "SAUCE flags: 1",
                                             "SAUCE font: IBM VGA",
                                             "SAUCE comments: 2",
                                             "SAUCE comment: Made for the",
                                             "SAUCE comment: news of December"};
  EXPECT_EQ(lines, expected);

  DecodedBulletin decoded = DecodeBulletin(kAnsi, file);
  EXPECT_EQ(Screens(decoded.picture), std::vector<std::string>{"ab"});
  // A Ctrl-Z with nothing but a SAUCE block after it leaves the picture clean, whereas other bytes
  // after it give a warning.
  EXPECT_TRUE(decoded.picture.clean());
}

TEST(ViewSauce, ARecordWithoutCtrlZOrPromisedCommentsIsStillNotDrawn) {
  // File type 5, no Ctrl-Z, and a record that promises three comments where no block exists. The
  // decoder then has just the start of the record to tell it where the picture ends.
  std::string file = "ab" + Sauce(5, {}, 3);
  SauceRecord sauce = ReadSauce(file);
  ASSERT_TRUE(sauce.present);
  EXPECT_TRUE(sauce.comments.empty());
  EXPECT_EQ(SauceLines(sauce).back(), "SAUCE comments: 0 (the record promises 3, with no COMNT block before it)");
  DecodedBulletin decoded = DecodeBulletin(kAnsi, file);
  EXPECT_EQ(Screens(decoded.picture), std::vector<std::string>{"ab"});
  EXPECT_TRUE(decoded.picture.clean());
  // A file whose name tells nothing is decoded as its record says.
  EXPECT_EQ(FormatOfFile("news.bin", sauce), ViewFormat::kAvatar);
  // The extension goes before the record, in capitals too: the record's file type 5 gave AVATAR
  // for "news.bin", but ".ANS" still means ANSI.
  EXPECT_EQ(FormatOfFile("NEWS.ANS", sauce), ViewFormat::kAnsi);
}

TEST(ViewSauce, OnlyARecordAtTheVeryEndCounts) {
  EXPECT_FALSE(ReadSauce("SAUCE00 short").present);
  // One byte more moves the record away from the end: the last 128 bytes now begin with "AUCE00",
  // so no record is found.
  EXPECT_FALSE(ReadSauce(Sauce(1, {}, 0) + "x").present);
  EXPECT_EQ(SauceLines(ReadSauce("ab")), std::vector<std::string>{"SAUCE: none"});
}

}  // namespace
}  // namespace bulletix::view
