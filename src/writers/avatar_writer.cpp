/*
 * Writes one item to the .AVT bulletin, as tractor-feed rows or as a folder tab, according to the
 * style. An attribute code sets foreground and background together, so no colour state is kept
 * between calls and no reset ends an item. Runs of one character go out as repeat codes instead of
 * the characters themselves.
 */
#include "writers/avatar_writer.h"

#include "writers/bulletin_out.h"
#include "writers/terminal_codes.h"

namespace bulletix {

namespace {

// Every run the layout draws fits a repeat count: the texts are cut so that
// no row passes column 79.
std::uint8_t RunCount(std::size_t count) { return static_cast<std::uint8_t>(count); }

// The count is narrowed to one byte, so it must not pass 255: 256 would become 0.
void Repeat(const BulletinOut& out, char c, std::size_t count) { out.text(AvatarRepeat(c, RunCount(count))); }

// Style 1 rows: one line background for the whole row; punched rows lie on
// LINE1BGCOLOUR, plain rows on LINE2BGCOLOUR.
struct RowColours {
  // Held by reference, so the settings must outlive the row's colours.
  const RunSettings& settings;
  std::uint8_t background;

  TerminalCode on(std::uint8_t foreground) const {
    // The background goes into the high four bits: background 1 with foreground 14 gives 1 * 16 +
    // 14 = 30. A blink bit of 128 in the foreground is kept, as with 142, which gives 158.
    return AvatarAttribute(static_cast<std::uint8_t>(background * 16 + foreground));
  }
};

RowColours ColoursOfRow(const RunSettings& settings, bool punched) {
  return {settings, punched ? settings.LINE1BGCOLOUR : settings.LINE2BGCOLOUR};
}

void WriteRule(const BulletinOut& out, const RowColours& colours, const Margins& ruleEnds) {
  // The shortened ends belong with kRuleDashRun; the full ends would not match that run of dashes.
  Margins ends = ShortRuleEnds(ruleEnds);
  out.text(colours.on(colours.settings.BOXCOLOUR));
  out.text(ends.left);
  Repeat(out, '-', kRuleDashRun);
  out.text(ends.right);
  out.endRow();
}

// The text colour is set before the leading blanks, so the padding on both sides has the same
// attribute as the text. The box colour is sent again for the right margin.
void WriteCentredRow(const BulletinOut& out, const RowColours& colours, const Margins& margins, std::uint8_t textColour,
                     const CentredField& field) {
  out.text(colours.on(colours.settings.BOXCOLOUR));
  out.text(margins.left);
  out.text(colours.on(textColour));
  Repeat(out, ' ', field.leading);
  out.text(field.text);
  Repeat(out, ' ', field.trailing);
  out.text(colours.on(colours.settings.BOXCOLOUR));
  out.text(margins.right);
  out.endRow();
}

// The pause row of every style: its colour setting alone, no background.
void WritePauseRow(const BulletinOut& out, const RunSettings& settings) {
  // The setting serves as the whole attribute byte, so a value from 0 to 15 also puts the row on
  // background 0, whatever the bottom rule used.
  out.text(AvatarAttribute(settings.PAUSEFGCOLOUR));
  Repeat(out, ' ', PauseIndent(settings));
  out.text(settings.PAUSESTR);
  out.text(settings.PAUSECODE);
  out.endRow();
}

void WriteTractorFeedItem(const ItemContext& context, const BulletinOut& out) {
  const RunSettings& s = context.settings;
  WriteRule(out, ColoursOfRow(s, false), kPlainRuleEnds);
  WriteCentredRow(out, ColoursOfRow(s, true), kPunchedMargins, s.HEADERCOLOUR, TractorTitleField(s, context.item));
  WriteCentredRow(out, ColoursOfRow(s, false), kPlainMargins, s.TITLECOLOUR, TractorHeadingField(context.item));

  // Counts on past the last body row, so that the bottom rule takes the colours and ends that come
  // next in the alternation, even when the body is empty.
  std::size_t sprocketCounter = 1;
  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    RowColours colours = ColoursOfRow(s, IsPunchedRow(sprocketCounter));
    const Margins& margins = BodyMargins(sprocketCounter);
    out.text(colours.on(s.BOXCOLOUR));
    out.text(margins.left);
    out.text(colours.on(s.MAINTEXTCOLOUR));
    out.field(line.text, kContentWidth);
    out.text(colours.on(s.BOXCOLOUR));
    out.text(margins.right);
    out.endRow();
    ++sprocketCounter;
  }
  WriteRule(out, ColoursOfRow(s, IsPunchedRow(sprocketCounter)), BottomRuleEnds(sprocketCounter));
  WritePauseRow(out, s);
}

// Three rows make up the tab, and the runs of the first and third are as long as the heading
// between the sides of the second. The gaps before title and date come from FitTabTexts, which has
// to see all the texts before the first row is written.
void WriteFolderTabItem(const ItemContext& context, const BulletinOut& out, const BoxSet& box) {
  const RunSettings& s = context.settings;
  TabTexts tab = FitTabTexts(s, context.item);

  out.text(AvatarAttribute(s.BOXCOLOUR));
  out.text({&box.topLeft, 1});
  Repeat(out, box.horizontal, tab.heading.size());
  out.text({&box.topRight, 1});
  Repeat(out, ' ', tab.titleGap);
  out.text(AvatarAttribute(s.TITLECOLOUR));
  out.text(tab.title);
  out.endRow();

  out.text(AvatarAttribute(s.BOXCOLOUR));
  out.text({&box.vertical, 1});
  out.text(AvatarAttribute(s.HEADERCOLOUR));
  out.text(tab.heading);
  out.text(AvatarAttribute(s.BOXCOLOUR));
  out.text({&box.junction, 1});
  Repeat(out, box.horizontal, tab.lineRun);
  out.endRow();

  // No code in front: the corners keep BOXCOLOUR from the row above.
  out.text({&box.bottomLeft, 1});
  Repeat(out, box.horizontal, tab.heading.size());
  out.text({&box.bottomRight, 1});
  Repeat(out, ' ', tab.dateGap);
  out.text(AvatarAttribute(s.HEADERCOLOUR));
  out.text(tab.date);
  out.endRow();

  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    // Sent for each body row, although the colour is the same throughout.
    out.text(AvatarAttribute(s.MAINTEXTCOLOUR));
    out.field(line.text, kContentWidth);
    out.endRow();
  }
  out.endRow();  // the blank row
  WritePauseRow(out, s);
}

}  // namespace

// A disabled format is left before anything is written, the clear-screen code included. The style
// then picks the layout, and one of neither family adds no rows.
void WriteAvatarItem(const ItemContext& context, BulletinStyle style) {
  if (!context.settings.slot(BulletinFormat::AVT).enabled) return;
  if (context.settings.USECLEAR) ClearScreen(context.bulletin, BulletinFormat::AVT);
  BulletinOut out{context.bulletin, io_site::kAvtRowWrite};
  if (IsTractorFeedStyle(style)) {
    WriteTractorFeedItem(context, out);
  } else if (IsFolderTabStyle(style)) {
    WriteFolderTabItem(context, out, BoxSetOfStyle(style));
  }
}

}  // namespace bulletix
