#include "writers/bulletin_writer.h"

#include "writers/bulletin_layout.h"

namespace bulletix {

namespace {

// The rows of every style, written once for every format: each pen draws the
// elements in its format's bytes (pens.h). The order of the colour calls is
// part of the bulletins: each .ANS sequence depends on the ones before it.

template <typename Pen>
void DrawRule(Pen& pen, const Margins& ruleEnds) {
  Margins ends = ShortRuleEnds(ruleEnds);
  pen.text(ends.left);
  pen.run('-', kRuleDashRun);
  pen.text(ends.right);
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

template <typename Pen>
void DrawTractorFeedItem(Pen& pen, const RunSettings& s, const NewsItem& item, NewsReader& news) {
  pen.ink(s.BOXCOLOUR);
  pen.paper(Paper::kPlainRow);
  DrawRule(pen, kPlainRuleEnds);

  // The title row's left margin keeps the ink of the top rule.
  pen.paper(Paper::kPunchedRow);
  pen.text(kPunchedMargins.left);
  pen.ink(s.HEADERCOLOUR);
  DrawCentred(pen, TractorTitleField(s, item));
  pen.ink(s.BOXCOLOUR);
  pen.text(kPunchedMargins.right);
  pen.endRow();

  pen.paper(Paper::kPlainRow);
  pen.ink(s.BOXCOLOUR);
  pen.text(kPlainMargins.left);
  pen.ink(s.TITLECOLOUR);
  DrawCentred(pen, TractorHeadingField(item));
  pen.ink(s.BOXCOLOUR);
  pen.text(kPlainMargins.right);
  pen.endRow();

  std::size_t sprocketCounter = 1;
  BodyReading body(news);
  BodyLine line;
  while (body.next(line)) {
    const Margins& margins = BodyMargins(sprocketCounter);
    pen.ink(s.BOXCOLOUR);
    pen.paper(PaperOfRow(sprocketCounter));
    pen.text(margins.left);
    pen.ink(s.MAINTEXTCOLOUR);
    pen.field(line.text);
    pen.ink(s.BOXCOLOUR);
    pen.text(margins.right);
    pen.endRow();
    ++sprocketCounter;
  }
  pen.ink(s.BOXCOLOUR);
  pen.paper(PaperOfRow(sprocketCounter));
  DrawRule(pen, BottomRuleEnds(sprocketCounter));

  pen.ink(s.PAUSEFGCOLOUR);
  pen.paper(Paper::kBlack);
  DrawPauseRow(pen, s);
  // Every item starts from plain colours.
  pen.resetColours();
}

template <typename Pen>
void DrawFolderTabItem(Pen& pen, const RunSettings& s, const NewsItem& item, NewsReader& news) {
  const BoxSet& box = pen.box;
  TabTexts tab = FitTabTexts(s, item);

  pen.ink(s.BOXCOLOUR);
  pen.text({&box.topLeft, 1});
  pen.run(box.horizontal, tab.heading.size());
  pen.text({&box.topRight, 1});
  pen.run(' ', tab.titleGap);
  pen.ink(s.TITLECOLOUR);
  pen.text(tab.title);
  pen.endRow();

  pen.ink(s.BOXCOLOUR);
  pen.text({&box.vertical, 1});
  pen.ink(s.HEADERCOLOUR);
  pen.text(tab.heading);
  pen.ink(s.BOXCOLOUR);
  pen.text({&box.junction, 1});
  pen.run(box.horizontal, tab.lineRun);
  pen.endRow();

  // No ink asked for: the corners keep BOXCOLOUR from the row above.
  pen.text({&box.bottomLeft, 1});
  pen.run(box.horizontal, tab.heading.size());
  pen.text({&box.bottomRight, 1});
  pen.run(' ', tab.dateGap);
  pen.ink(s.HEADERCOLOUR);
  pen.text(tab.date);
  pen.endRow();

  BodyReading body(news);
  BodyLine line;
  while (body.next(line)) {
    pen.ink(s.MAINTEXTCOLOUR);
    pen.field(line.text);
    pen.endRow();
  }
  pen.endRow();  // the blank row
  pen.ink(s.PAUSEFGCOLOUR);
  DrawPauseRow(pen, s);
}

template <typename Pen>
void DrawItem(Pen& pen, const RunSettings& s, const NewsItem& item, NewsReader& news) {
  if (s.USECLEAR) pen.clearScreen();
  if (IsTractorFeedStyle(s.STYLE)) {
    DrawTractorFeedItem(pen, s, item, news);
  } else if (IsFolderTabStyle(s.STYLE)) {
    DrawFolderTabItem(pen, s, item, news);
  }
}

}  // namespace

BulletinWriter StartBulletinWriter(const RunSettings& settings, BulletinFormat format, TextFile& bulletin) {
  const BoxSet& box = BoxSetOfStyle(settings.STYLE);
  switch (format) {
    case BulletinFormat::ANS:
      return {settings, AnsiPen{{{bulletin, io_site::kAnsRowWrite}, format, box},
                                AnsiColourState{},
                                settings.LINE2BGCOLOUR,
                                settings.LINE1BGCOLOUR}};
    case BulletinFormat::AVT:
      return {
          settings,
          AvatarPen{{{bulletin, io_site::kAvtRowWrite}, format, box}, settings.LINE1BGCOLOUR, settings.LINE2BGCOLOUR}};
    case BulletinFormat::ASL:
      return {settings, PlainPen{{{bulletin, io_site::kAslRowWrite}, format, PlainBoxSet()}}};
    case BulletinFormat::ASC:
    case BulletinFormat::RIP:  // never enabled: no pass asks for its writer
      break;
  }
  return {settings, PlainPen{{{bulletin, io_site::kAscRowWrite}, format, box}}};
}

void WriteBulletinItem(BulletinWriter& writer, const NewsItem& item, NewsReader& news) {
  std::visit([&](auto& pen) { DrawItem(pen, writer.settings, item, news); }, writer.pen);
}

}  // namespace bulletix
