#include "writers/bulletin_layout.h"

#include <algorithm>

namespace bulletix {

namespace {

constexpr char Cp(unsigned char byte) { return static_cast<char>(byte); }

// clang-format off
constexpr BoxSet kBoxSets[6] = {
  {Cp(218), Cp(196), Cp(191), Cp(179), Cp(192), Cp(217), Cp(195)},  // 2: single lines
  {Cp(213), Cp(205), Cp(184), Cp(179), Cp(212), Cp(190), Cp(198)},  // 3: double horizontals, single verticals
  {Cp(214), Cp(196), Cp(183), Cp(186), Cp(211), Cp(189), Cp(199)},  // 4: single horizontals, double verticals
  {Cp(201), Cp(205), Cp(187), Cp(186), Cp(200), Cp(188), Cp(204)},  // 5: double lines
  {'+',     '-',     '+',     '|',     '+',     '+',     '|'},      // 6: plain characters
  {Cp(201), Cp(205), Cp(187), Cp(179), Cp(200), Cp(188), Cp(198)},  // 7: double corners and horizontals
};
// clang-format on

}  // namespace

const BoxSet& BoxSetOfStyle(BulletinStyle style) { return kBoxSets[std::clamp<int>(style, 2, 7) - 2]; }

const BoxSet& PlainBoxSet() { return kBoxSets[6 - 2]; }

namespace {

// As CentreText and then PadRight to the field: (69 - length) div 2 blanks in
// front, the rest behind; a longer text is cut to 69.
CentredField CentreInField(std::string_view text) {
  CentredField field{BoundedText(text, kContentWidth), 0, 0};
  std::size_t spare = kContentWidth - field.text.size();
  field.leading = spare / 2;
  field.trailing = spare - field.leading;
  return field;
}

}  // namespace

CentredField TractorTitleField(const RunSettings& settings, const NewsItem& item) {
  BoundedText title = settings.TITLESTR;
  title.append(" ");
  title.append(item.shownDate);
  return CentreInField(title);
}

CentredField TractorHeadingField(const NewsItem& item) { return CentreInField(item.heading); }

std::size_t PauseIndent(const RunSettings& settings) { return (kRowWidth - settings.PAUSESTR.size()) / 2; }

TabTexts FitTabTexts(const RunSettings& settings, const NewsItem& item) {
  TabTexts texts{};
  texts.heading = item.heading.view().substr(0, kTabWidth);
  std::size_t beside = kTabWidth - texts.heading.size();
  texts.title = settings.TITLESTR.view().substr(0, beside);
  texts.date = item.shownDate.view().substr(0, beside);
  texts.titleGap = beside - texts.title.size();
  texts.lineRun = beside;
  texts.dateGap = beside - texts.date.size();
  return texts;
}

bool BodyReading::next(BodyLine& line) {
  if (end_ != End::kNotYet) return false;
  if (news_.onlyEmptyLinesRemain()) {
    end_ = End::kEndOfFile;
    return false;
  }
  news_.readBodyLine(line);
  if (line.isSeparator) {
    end_ = End::kSeparatorLine;
    return false;
  }
  if (line.endsItem) end_ = End::kLineHoldingSeparator;
  return true;
}

}  // namespace bulletix
