#include "writers/bulletin_writer.h"

#include <span>
#include <variant>

#include "writers/bulletin_layout.h"

namespace bulletix {

namespace {

// The rows of every style, written once for every format: each pen draws the
// elements in its format's bytes (pens.h). The order of the colour calls is
// part of the bulletins: each .ANS sequence depends on the ones before it.

template <typename Pen>
void DrawRule(Pen& pen, const Margins& ends) {
  pen.piece(ends.left);
  pen.run('-', kRuleDashRun);
  pen.piece(ends.right);
  pen.endRow();
}

template <typename Pen>
void DrawCentred(Pen& pen, const CentredField& field) {
  pen.run(' ', field.leading);
  pen.text(field.text);
  pen.run(' ', field.trailing);
}

// The pause row's colour is set by its caller: style 1 puts it on black, the
// folder-tab styles give it no background of its own.
template <typename Pen>
void DrawPauseRow(Pen& pen, const RunSettings& s) {
  pen.run(' ', PauseIndent(s));
  pen.text(s.PAUSESTR);
  pen.text(s.PAUSECODE);
  pen.endRow();
}

Paper PaperOfRow(std::size_t sprocketCounter) {
  return IsPunchedRow(sprocketCounter) ? Paper::kPunchedRow : Paper::kPlainRow;
}

// Each style's item in three parts: the rows above the body, one row for each
// body line, and the rows below it. The pass reads every body line once and
// hands it to the row of every bulletin in turn.

// The texts of an item's header rows, which are the same in every format.
struct TractorFeedHeader {
  CentredField title;
  CentredField heading;
};

template <typename Pen>
void DrawTractorFeedHead(Pen& pen, const TractorFeedHeader& header) {
  pen.ink(Ink::kBox);
  pen.paper(Paper::kPlainRow);
  DrawRule(pen, kPlainRuleEnds);

  // The title row's left margin keeps the ink of the top rule.
  pen.paper(Paper::kPunchedRow);
  pen.piece(kPunchedMargins.left);
  pen.ink(Ink::kHeader);
  DrawCentred(pen, header.title);
  pen.ink(Ink::kBox);
  pen.piece(kPunchedMargins.right);
  pen.endRow();

  pen.paper(Paper::kPlainRow);
  pen.ink(Ink::kBox);
  pen.piece(kPlainMargins.left);
  pen.ink(Ink::kTitle);
  DrawCentred(pen, header.heading);
  pen.ink(Ink::kBox);
  pen.piece(kPlainMargins.right);
  pen.endRow();
}

// `sprocketCounter` counts the body rows from 1: every other one is punched.
template <typename Pen>
void DrawTractorFeedRow(Pen& pen, const BodyLine& line, std::size_t sprocketCounter) {
  const Margins& margins = BodyMargins(sprocketCounter);
  pen.ink(Ink::kBox);
  pen.paper(PaperOfRow(sprocketCounter));
  pen.piece(margins.left);
  pen.ink(Ink::kMainText);
  pen.field(line.text);
  pen.ink(Ink::kBox);
  pen.piece(margins.right);
  pen.endRow();
}

// `sprocketCounter` is one more than the number of body rows.
template <typename Pen>
void DrawTractorFeedFoot(Pen& pen, const RunSettings& s, std::size_t sprocketCounter) {
  pen.ink(Ink::kBox);
  pen.paper(PaperOfRow(sprocketCounter));
  DrawRule(pen, BottomRuleEnds(sprocketCounter));

  pen.ink(Ink::kPause);
  pen.paper(Paper::kBlack);
  DrawPauseRow(pen, s);
  // Every item starts from plain colours.
  pen.resetColours();
}

template <typename Pen>
void DrawFolderTabHead(Pen& pen, const TabTexts& tab) {
  const BoxSet& box = pen.box;

  pen.ink(Ink::kBox);
  pen.text({&box.topLeft, 1});
  pen.run(box.horizontal, tab.heading.size());
  pen.text({&box.topRight, 1});
  pen.run(' ', tab.titleGap);
  pen.ink(Ink::kTitle);
  pen.text(tab.title);
  pen.endRow();

  pen.ink(Ink::kBox);
  pen.text({&box.vertical, 1});
  pen.ink(Ink::kHeader);
  pen.text(tab.heading);
  pen.ink(Ink::kBox);
  pen.text({&box.junction, 1});
  pen.run(box.horizontal, tab.lineRun);
  pen.endRow();

  // No ink asked for: the corners keep BOXCOLOUR from the row above.
  pen.text({&box.bottomLeft, 1});
  pen.run(box.horizontal, tab.heading.size());
  pen.text({&box.bottomRight, 1});
  pen.run(' ', tab.dateGap);
  pen.ink(Ink::kHeader);
  pen.text(tab.date);
  pen.endRow();
}

template <typename Pen>
void DrawFolderTabRow(Pen& pen, const BodyLine& line) {
  pen.ink(Ink::kMainText);
  pen.field(line.text);
  pen.endRow();
}

template <typename Pen>
void DrawFolderTabFoot(Pen& pen, const RunSettings& s) {
  pen.endRow();  // the blank row
  pen.ink(Ink::kPause);
  DrawPauseRow(pen, s);
}

// Hands `draw` the pen of every bulletin, in the order of the formats.
template <typename Draw>
void ForEachPen(std::span<BulletinWriter> writers, const Draw& draw) {
  for (BulletinWriter& writer : writers) std::visit(draw, writer.pen);
}

AnsiPen StartAnsiPen(const PenStart& start, const RunSettings& settings) {
  AnsiPen pen{start};
  std::array<std::uint8_t, kInkCount> inks = InkColours(settings);
  for (std::size_t ink = 0; ink < kInkCount; ++ink) {
    for (std::uint8_t state = 0; state < AnsiPen::kStateCount; ++state) {
      AnsiColourState from{static_cast<std::uint8_t>(state & 1U), static_cast<std::uint8_t>((state >> 1) & 1U),
                           static_cast<std::uint8_t>(state >> 2)};
      pen.foregrounds[ink][state] = AnsiForeground(from, inks[ink]);
    }
    // What the ink leaves switched on, whatever was on before it.
    AnsiColourState after;
    AnsiForeground(after, inks[ink]);
    pen.inkAttributes[ink] = static_cast<std::uint8_t>(after.bright + 2 * after.blink);
  }
  // Punched rows lie on LINE2BGCOLOUR, plain rows on LINE1BGCOLOUR.
  const std::uint8_t papers[kPaperCount] = {settings.LINE2BGCOLOUR, settings.LINE1BGCOLOUR, 0};
  for (std::size_t paper = 0; paper < kPaperCount; ++paper) {
    AnsiColourState after;
    pen.backgrounds[paper] = AnsiBackground(after, papers[paper]);
    pen.paperStates[paper] = papers[paper] > 7 ? 255 : static_cast<std::uint8_t>(4 * after.background);
  }
  return pen;
}

AvatarPen StartAvatarPen(const PenStart& start, const RunSettings& settings) {
  AvatarPen pen{start};
  std::array<std::uint8_t, kInkCount> inks = InkColours(settings);
  // Punched rows lie on LINE1BGCOLOUR, plain rows on LINE2BGCOLOUR.
  const std::uint8_t papers[kPaperCount] = {settings.LINE1BGCOLOUR, settings.LINE2BGCOLOUR, 0};
  for (std::size_t paper = 0; paper < kPaperCount; ++paper)
    for (std::size_t ink = 0; ink < kInkCount; ++ink)
      pen.attributes[paper][ink] = AvatarAttribute(static_cast<std::uint8_t>(papers[paper] * 16 + inks[ink]));
  return pen;
}

}  // namespace

BulletinWriter StartBulletinWriter(const RunSettings& settings, BulletinFormat format, TextFile& bulletin) {
  const BoxSet& box = BoxSetOfStyle(settings.STYLE);
  switch (format) {
    case BulletinFormat::ANS:
      return {settings, StartAnsiPen({{bulletin, io_site::kAnsRowWrite}, format, box}, settings)};
    case BulletinFormat::AVT:
      return {settings, StartAvatarPen({{bulletin, io_site::kAvtRowWrite}, format, box}, settings)};
    case BulletinFormat::ASL:
      return {settings, PlainPen{{{bulletin, io_site::kAslRowWrite}, format, PlainBoxSet()}}};
    case BulletinFormat::ASC:
    case BulletinFormat::RIP:  // never enabled: no pass asks for its writer
      break;
  }
  return {settings, PlainPen{{{bulletin, io_site::kAscRowWrite}, format, box}}};
}

void WriteBulletinItem(std::span<BulletinWriter> writers, const NewsItem& item, NewsReader& news) {
  if (writers.empty()) return;
  const RunSettings& s = writers.front().settings;
  const bool tractorFeed = IsTractorFeedStyle(s.STYLE);
  const bool folderTab = IsFolderTabStyle(s.STYLE);
  TractorFeedHeader tractorHeader{};
  TabTexts tab{};
  if (tractorFeed) tractorHeader = {TractorTitleField(s, item), TractorHeadingField(item)};
  if (folderTab) tab = FitTabTexts(s, item);
  ForEachPen(writers, [&](auto& pen) {
    if (s.USECLEAR) pen.clearScreen();
    if (tractorFeed) {
      DrawTractorFeedHead(pen, tractorHeader);
    } else if (folderTab) {
      DrawFolderTabHead(pen, tab);
    }
  });
  if (!tractorFeed && !folderTab) return;

  std::size_t row = 1;
  BodyReading body(news);
  BodyLine line;
  while (body.next(line)) {
    if (tractorFeed) {
      ForEachPen(writers, [&](auto& pen) { DrawTractorFeedRow(pen, line, row); });
    } else {
      ForEachPen(writers, [&](auto& pen) { DrawFolderTabRow(pen, line); });
    }
    ++row;
  }
  ForEachPen(writers, [&](auto& pen) {
    if (tractorFeed) {
      DrawTractorFeedFoot(pen, s, row);
    } else {
      DrawFolderTabFoot(pen, s);
    }
  });
}

}  // namespace bulletix
