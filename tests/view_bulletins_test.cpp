// What bulletix-view makes of the bulletins that bulletix writes for the
// sample board, in every style and format: the .ASC bulletin decodes to its
// own rows, the .ANS and .AVT bulletins to the same characters, the .ASL one
// to them drawn with "+", "-" and "|", and every cell of the colour formats
// is in the colour its writer gives it: the two writers pair the style 1 line
// backgrounds oppositely, and AVATAR sends no blink.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/sample_board.h"
#include "view/bulletin_decoder.h"
#include "view/bulletin_decoder_for_tests.h"

namespace bulletix::view {
namespace {

using testing::MakeSampleBulletins;
using testing::SampleBulletins;

// The sample board's texts and colours.
const std::string kTitle = "Night Owl BBS News";
constexpr std::size_t kDateLength = 10;
constexpr int kPauseRowLength = 27 + 25 + 7;  // the indent, "Press [ENTER] to continue", "@PAUSE@"
constexpr std::uint8_t kBox = 9, kHeader = 15, kTitleColour = 14, kMainText = 7, kPause = 12;
constexpr std::uint8_t kLine1Background = 1, kLine2Background = 0;

struct NewsItem {
  std::string heading;
  std::size_t bodyRows = 0;
};

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<NewsItem> SampleItems() {
  std::vector<std::string> lines = CrLfLines(testing::SampleNews());
  std::vector<NewsItem> items;
  for (std::size_t i = 0; i + 2 < lines.size();) {
    NewsItem item{lines[i + 2], 0};
    for (i += 3; i < lines.size() && lines[i] != "*****"; ++i) ++item.bodyRows;
    ++i;
    items.push_back(item);
  }
  return items;
}

// A row's characters as code page 437 bytes, blanks at the end left off.
std::string Characters(const Row& row) {
  std::string text;
  for (const Cell& cell : row) text += static_cast<char>(cell.character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> RowCharacters(const Picture& picture) {
  std::vector<std::string> rows;
  for (const Screen& screen : picture.screens) {
    for (const Row& row : screen.rows) rows.push_back(Characters(row));
  }
  return rows;
}

struct Attribute {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
};
using Attributes = std::array<Attribute, kColumns>;

// A row made of runs of cells, each run `length` cells in one attribute; the
// cells after the last run are untouched.
Attributes Runs(std::initializer_list<std::pair<std::size_t, Attribute>> runs) {
  Attributes row{};
  std::size_t column = 0;
  for (const auto& [length, attribute] : runs) {
    for (std::size_t i = 0; i < length; ++i) row[column++] = attribute;
  }
  return row;
}

struct Writer {
  const char* name;
  bool punchedOnLine2;  // the .ANS pairing; the .AVT one is the opposite
  bool sendsBlink;
};
constexpr Writer kAnsiWriter{"ANS", true, true};
constexpr Writer kAvatarWriter{"AVT", false, false};

// The colours of every row of the bulletin as the layout and the writer give them.
std::vector<Attributes> ExpectedAttributes(int style, const Writer& writer, bool pauseBlinks) {
  const Attribute pause{kPause, 0, pauseBlinks && writer.sendsBlink};
  std::vector<Attributes> rows;
  for (const NewsItem& item : SampleItems()) {
    if (style == 1) {
      auto line = [&](bool punched, std::uint8_t foreground) {
        return Attribute{foreground, punched == writer.punchedOnLine2 ? kLine2Background : kLine1Background, false};
      };
      auto framed = [&](bool punched, std::uint8_t text) {
        return Runs({{5, line(punched, kBox)}, {69, line(punched, text)}, {5, line(punched, kBox)}});
      };
      rows.push_back(Runs({{79, line(false, kBox)}}));
      rows.push_back(framed(true, kHeader));
      rows.push_back(framed(false, kTitleColour));
      for (std::size_t k = 1; k <= item.bodyRows; ++k) rows.push_back(framed(k % 2 == 1, kMainText));
      rows.push_back(Runs({{79, line((item.bodyRows + 1) % 2 == 1, kBox)}}));
    } else {
      std::size_t h = item.heading.size();
      rows.push_back(Runs({{79 - kTitle.size(), {kBox}}, {kTitle.size(), {kTitleColour}}}));
      rows.push_back(Runs({{1, {kBox}}, {h, {kHeader}}, {78 - h, {kBox}}}));
      rows.push_back(Runs({{79 - kDateLength, {kBox}}, {kDateLength, {kHeader}}}));
      for (std::size_t k = 0; k < item.bodyRows; ++k) rows.push_back(Runs({{69, {kMainText}}}));
      rows.push_back(Runs({}));
    }
    rows.push_back(Runs({{kPauseRowLength, pause}}));
  }
  return rows;
}

void ExpectColours(const Picture& picture, const std::vector<Attributes>& expected, const char* name) {
  ASSERT_EQ(picture.screens.size(), 1u) << name;
  const std::vector<Row>& rows = picture.screens[0].rows;
  ASSERT_EQ(rows.size(), expected.size()) << name;
  int wrong = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      const Cell& cell = rows[r][c];
      const Attribute& want = expected[r][c];
      if (cell.foreground == want.foreground && cell.background == want.background && cell.blink == want.blink)
        continue;
      if (++wrong <= 5) {
        ADD_FAILURE() << name << " row " << r + 1 << " column " << c + 1 << ": colour " << int(cell.foreground)
                      << " on " << int(cell.background) << (cell.blink ? " blinking" : "") << ", want "
                      << int(want.foreground) << " on " << int(want.background) << (want.blink ? " blinking" : "");
      }
    }
  }
  EXPECT_EQ(wrong, 0) << name << ": cells in the wrong colour";
}

// The folder-tab box sets of styles 2 to 7, and the plain set that the .ASL
// bulletin draws every one of them with.
const std::string kBoxSets[] = {"\xDA\xC4\xBF\xB3\xC0\xD9\xC3",
                                "\xD5\xCD\xB8\xB3\xD4\xBE\xC6",
                                "\xD6\xC4\xB7\xBA\xD3\xBD\xC7",
                                "\xC9\xCD\xBB\xBA\xC8\xBC\xCC",
                                "+-+|++|",
                                "\xC9\xCD\xBB\xB3\xC8\xBC\xC6"};
const std::string kPlainBoxSet = "+-+|++|";

std::string DrawnPlain(std::string row, int style) {
  if (style == 1) return row;
  const std::string& set = kBoxSets[style - 2];
  for (char& c : row) {
    std::size_t at = set.find(c);
    if (at != std::string::npos) c = kPlainBoxSet[at];
  }
  return row;
}

TEST(ViewSampleBulletins, EveryStyleAndFormatDecodesToTheLayout) {
  for (int style = 1; style <= 7; ++style) {
    SCOPED_TRACE("STYLE " + std::to_string(style));
    SampleBulletins bulletins = MakeSampleBulletins({{"STYLE", std::to_string(style)}});
    DecodedBulletin asc = DecodeBulletin(ViewFormat::kText, bulletins.asc);
    DecodedBulletin asl = DecodeBulletin(ViewFormat::kText, bulletins.asl);
    DecodedBulletin ans = DecodeBulletin(ViewFormat::kAnsi, bulletins.ans);
    DecodedBulletin avt = DecodeBulletin(ViewFormat::kAvatar, bulletins.avt);

    // The plain bulletin's rows are the screen's rows, none reaching column 80.
    EXPECT_TRUE(asc.picture.clean());
    EXPECT_TRUE(asl.picture.clean());
    EXPECT_TRUE(ans.picture.clean());
    std::vector<std::string> lines = CrLfLines(bulletins.asc);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    std::vector<std::string> rows = RowCharacters(asc.picture);
    EXPECT_EQ(rows, lines);
    for (const std::string& row : rows) EXPECT_LE(row.size(), 79u) << row;

    // The colour bulletins show the same characters; the .ASL one its own box.
    EXPECT_EQ(RowCharacters(ans.picture), rows);
    EXPECT_EQ(RowCharacters(avt.picture), rows);
    std::vector<std::string> plain;
    for (const std::string& row : rows) plain.push_back(DrawnPlain(row, style));
    EXPECT_EQ(RowCharacters(asl.picture), plain);

    ExpectColours(ans.picture, ExpectedAttributes(style, kAnsiWriter, false), "ANS");
    ExpectColours(avt.picture, ExpectedAttributes(style, kAvatarWriter, false), "AVT");

    // No byte of the .AVT bulletin is a Ctrl-Z, which a board that stops a
    // display file at its first Ctrl-Z would take as its end: in style 1 the
    // heading "New message echoes" is centred with 26 blanks after it.
    EXPECT_EQ(bulletins.avt.find('\x1a'), std::string::npos);
    if (style == 1) {
      EXPECT_NE(bulletins.avt.find("\x19 \x19 "), std::string::npos);  // 25 blanks and a blank
    }
    EXPECT_TRUE(avt.picture.clean());
  }
}

TEST(ViewSampleBulletins, BlinkShowsInAnsiButAvatarSendsNone) {
  for (int style : {1, 2}) {
    SCOPED_TRACE("STYLE " + std::to_string(style));
    SampleBulletins bulletins = MakeSampleBulletins({{"STYLE", std::to_string(style)}, {"PAUSEFGCOLOUR", "140"}});
    ExpectColours(DecodeBulletin(ViewFormat::kAnsi, bulletins.ans).picture,
                  ExpectedAttributes(style, kAnsiWriter, true), "ANS");
    ExpectColours(DecodeBulletin(ViewFormat::kAvatar, bulletins.avt).picture,
                  ExpectedAttributes(style, kAvatarWriter, true), "AVT");
  }
}

TEST(ViewSampleBulletins, EachClearedItemIsAScreenOfItsOwn) {
  SampleBulletins bulletins = MakeSampleBulletins({{"USECLEAR", "YES"}});
  std::size_t items = SampleItems().size();
  for (const auto& [format, bytes] : {std::pair{ViewFormat::kAnsi, bulletins.ans},
                                      {ViewFormat::kAvatar, bulletins.avt},
                                      {ViewFormat::kText, bulletins.asc}}) {
    DecodedBulletin decoded = DecodeBulletin(format, bytes);
    EXPECT_TRUE(decoded.picture.clean()) << FormatTitle(format);
    ASSERT_EQ(decoded.picture.screens.size(), items) << FormatTitle(format);
    for (const Screen& screen : decoded.picture.screens) {
      EXPECT_EQ(Characters(screen.rows.front()).substr(0, 1), "\xDA") << FormatTitle(format);
    }
  }
}

}  // namespace
}  // namespace bulletix::view
