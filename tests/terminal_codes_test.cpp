// The control codes of the colour bulletins: the ANSI colour builder with its
// remembered state, the ANSI pen's reset, every pen's clear-screen code and
// the AVATAR codes, byte for byte.
#include "writers/terminal_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "files/text_file_for_tests.h"
#include "support/scratch_dir.h"
#include "writers/bulletin_writer.h"

namespace bulletix {
namespace {

const std::string kEsc = "\x1b";

class AnsiColour : public ::testing::Test {
 protected:
  AnsiColourState state;

  std::string Fg(std::uint8_t value) { return std::string(AnsiForeground(state, value)); }
  std::string Bg(std::uint8_t colour) { return std::string(AnsiBackground(state, colour)); }
  void Restart() { state = AnsiColourState{}; }
};

// Every entry of the transition table, from a remembered state (bright,
// blink) on background 2 to a new light-cyan-based value.
TEST_F(AnsiColour, EveryTransitionSendsOnlyWhatChanges) {
  struct Case {
    int oldBright, newBright, oldBlink, newBlink;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, "[36m"},      {1, 0, 0, 0, "[0;42;36m"},   {0, 1, 0, 0, "[1;36m"},      {1, 1, 0, 0, "[36m"},
      {0, 0, 1, 0, "[0;42;36m"}, {1, 0, 1, 0, "[0;42;36m"},   {0, 1, 1, 0, "[0;1;42;36m"}, {1, 1, 1, 0, "[0;1;42;36m"},
      {0, 0, 0, 1, "[5;36m"},    {1, 0, 0, 1, "[0;5;42;36m"}, {0, 1, 0, 1, "[1;5;36m"},    {1, 1, 0, 1, "[5;36m"},
      {0, 0, 1, 1, "[36m"},      {1, 0, 1, 1, "[0;5;42;36m"}, {0, 1, 1, 1, "[1;36m"},      {1, 1, 1, 1, "[36m"},
  };
  for (const Case& c : cases) {
    Restart();
    Bg(2);
    Fg(static_cast<std::uint8_t>(c.oldBright * 8 + c.oldBlink * 128 + 1));
    std::uint8_t value = static_cast<std::uint8_t>(c.newBright * 8 + c.newBlink * 128 + 3);
    EXPECT_EQ(Fg(value), kEsc + c.expected)
        << "bright " << c.oldBright << "->" << c.newBright << ", blink " << c.oldBlink << "->" << c.newBlink;
    EXPECT_EQ(state.bright, c.newBright);
    EXPECT_EQ(state.blink, c.newBlink);
    EXPECT_EQ(state.background, 2);
  }
}

TEST_F(AnsiColour, EightCallsInARow) {
  EXPECT_EQ(Fg(15), kEsc + "[1;37m");
  EXPECT_EQ(Fg(7), kEsc + "[0;40;37m");
  EXPECT_EQ(Fg(142), kEsc + "[1;5;33m");
  EXPECT_EQ(Bg(1), kEsc + "[44m");
  EXPECT_EQ(Fg(4), kEsc + "[0;44;31m");
  EXPECT_EQ(Fg(4), kEsc + "[31m");
  EXPECT_EQ(Fg(31), kEsc + "[1;37m");  // bits 4 to 6 mean nothing
  EXPECT_EQ(Fg(135), kEsc + "[0;5;44;37m");
}

TEST_F(AnsiColour, ColourNumbersFollowThePcOrder) {
  const char* expected[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
  for (std::uint8_t colour = 0; colour < 8; ++colour) {
    EXPECT_EQ(Fg(colour), kEsc + "[" + expected[colour] + "m");
    EXPECT_EQ(Bg(colour), kEsc + "[4" + expected[colour][1] + "m");
  }
}

TEST_F(AnsiColour, StartAndEdgeCases) {
  EXPECT_EQ(Fg(7), kEsc + "[37m");
  EXPECT_EQ(Fg(0), kEsc + "[30m");
  Restart();
  EXPECT_EQ(Fg(8), kEsc + "[1;30m");  // bright black

  // A plain colour after a bright one brings the remembered background back.
  Restart();
  Bg(2);
  EXPECT_EQ(Fg(15), kEsc + "[1;37m");
  EXPECT_EQ(Fg(7), kEsc + "[0;42;37m");
}

TEST_F(AnsiColour, BackgroundAboveSevenGivesNothingAndChangesNothing) {
  Bg(3);
  for (int colour : {8, 9, 15, 128, 255}) {
    EXPECT_EQ(Bg(static_cast<std::uint8_t>(colour)), "") << colour;
    EXPECT_EQ(state.background, 3);
  }
  Fg(9);
  EXPECT_EQ(Fg(1), kEsc + "[0;46;34m");  // still background 3
  // The background leaves bright and blink alone.
  Fg(136);
  Bg(5);
  EXPECT_EQ(state.bright, 1);
  EXPECT_EQ(state.blink, 1);
}

// The ANSI pen sends the sequences it built when its bulletin started, picked
// by the state it keeps: over a long mixed run of inks and papers (bright and
// blink coming and going, line backgrounds above 7 that change nothing) its
// bytes are those of the builders called one after another.
TEST(AnsiPenState, SendsWhatTheBuildersWouldInTheSameOrder) {
  testing::ScratchDir dir;
  testing::ScopedCurrentDirectory inDir(dir.path());
  for (std::uint8_t line1 : {std::uint8_t{1}, std::uint8_t{9}}) {
    RunSettings settings;
    settings.BOXCOLOUR = 9;
    settings.HEADERCOLOUR = 143;
    settings.TITLECOLOUR = 134;
    settings.MAINTEXTCOLOUR = 7;
    settings.PAUSEFGCOLOUR = 120;  // bits 4 to 6 and bright
    settings.LINE1BGCOLOUR = line1;
    settings.LINE2BGCOLOUR = 6;
    const std::uint8_t inks[] = {9, 143, 134, 7, 120};
    const std::uint8_t papers[] = {6, line1, 0};  // punched, plain, black

    TextFile file;
    CreateFile(file, "state.ans", io_site::kAnsRowWrite);
    BulletinWriter writer = StartBulletinWriter(settings, BulletinFormat::ANS, file);
    auto& pen = std::get<AnsiPen>(writer.pen);
    AnsiColourState reference;
    std::string expected;
    unsigned step = 7;
    for (int i = 0; i < 3000; ++i) {
      step = step * 1103515245U + 12345U;
      unsigned pick = (step >> 16) % 8;
      if (pick < 5) {
        pen.ink(static_cast<Ink>(pick));
        expected += std::string(AnsiForeground(reference, inks[pick]));
      } else {
        pen.paper(static_cast<Paper>(pick - 5));
        expected += std::string(AnsiBackground(reference, papers[pick - 5]));
      }
    }
    CloseFile(file, io_site::kBulletinCloseAns);
    EXPECT_EQ(dir.read("state.ans"), expected) << "LINE1BGCOLOUR " << int(line1);
  }
}

// The reset the ANSI pen ends every style 1 item with.
TEST(AnsiPenReset, IsWrittenWithNoLineEndAndForgetsEverything) {
  testing::ScratchDir dir;
  testing::ScopedCurrentDirectory inDir(dir.path());
  TextFile file;
  CreateFile(file, "reset.ans", io_site::kAnsRowWrite);
  RunSettings settings;
  settings.BOXCOLOUR = 143;
  settings.HEADERCOLOUR = 7;
  settings.TITLECOLOUR = 15;
  settings.LINE1BGCOLOUR = 6;
  BulletinWriter writer = StartBulletinWriter(settings, BulletinFormat::ANS, file);
  auto& pen = std::get<AnsiPen>(writer.pen);
  pen.ink(Ink::kBox);
  pen.paper(Paper::kPlainRow);
  pen.resetColours();
  pen.ink(Ink::kHeader);  // no reset shape: bright and blink are off
  pen.ink(Ink::kTitle);
  pen.ink(Ink::kHeader);  // and the background brought back is black
  CloseFile(file, io_site::kBulletinCloseAns);
  EXPECT_EQ(dir.read("reset.ans"),
            kEsc + "[1;5;37m" + kEsc + "[43m" + kEsc + "[0m" + kEsc + "[37m" + kEsc + "[1;37m" + kEsc + "[0;40;37m");
}

TEST(ClearScreen, AnsWritesFiveBytesTheOthersAFormFeed) {
  struct Case {
    BulletinFormat format;
    std::string expected;
  };
  for (const Case& c : {Case{BulletinFormat::ANS, "\f\x1b[2J"}, Case{BulletinFormat::ASC, "\f"},
                        Case{BulletinFormat::ASL, "\f"}, Case{BulletinFormat::AVT, "\f"}}) {
    testing::ScratchDir dir;
    testing::ScopedCurrentDirectory inDir(dir.path());
    TextFile file;
    CreateFile(file, "clear.txt", io_site::kAnsRowWrite);
    RunSettings settings;
    BulletinWriter writer = StartBulletinWriter(settings, c.format, file);
    std::visit([](auto& pen) { pen.clearScreen(); }, writer.pen);
    CloseFile(file, io_site::kBulletinCloseAns);
    EXPECT_EQ(dir.read("clear.txt"), c.expected) << FormatExtension(c.format);
  }
}

TEST(AvatarCodes, AttributeDropsTheTopBitAndRepeatTakesAnyCountButACtrlZ) {
  struct Case {
    RowPiece code;
    std::string expected;
  };
  using S = std::string;
  for (const Case& c : {Case{AvatarAttribute(255), S("\x16\x01\x7f")}, Case{AvatarAttribute(30), S("\x16\x01\x1e")},
                        Case{AvatarAttribute(158), S("\x16\x01\x1e")}, Case{AvatarAttribute(0), S("\x16\x01\0", 3)},
                        Case{AvatarRepeat('-', 71), S("\x19-\x47")}, Case{AvatarRepeat(' ', 0), S("\x19 \0", 3)},
                        Case{AvatarRepeat('\xcd', 255), S("\x19\xcd\xff")}, Case{AvatarRepeat('-', 25), S("\x19-\x19")},
                        Case{AvatarRepeat('-', 26), S("\x19-\x19-")},  // 25 and the character: no byte 26
                        Case{AvatarRepeat('-', 27), S("\x19-\x1b")}}) {
    EXPECT_EQ(std::string(c.code), c.expected);
  }
}

}  // namespace
}  // namespace bulletix
