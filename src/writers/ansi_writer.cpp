/*
 * Writes one item to the .ANS bulletin, as tractor-feed rows or as a folder tab, according to the
 * style. The colour builders keep what they last sent and shape the next sequence by it, so each
 * result must be written at once and in the order of the calls. The tractor-feed item ends by
 * resetting that state; the folder-tab item leaves it to the next item.
 */
#include "writers/ansi_writer.h"

#include "writers/ansi_colour.h"
#include "writers/bulletin_out.h"
#include "writers/terminal_codes.h"

namespace bulletix {

namespace {

// Punched rows lie on LINE2BGCOLOUR, plain rows on LINE1BGCOLOUR.
std::uint8_t LineBackground(const RunSettings& settings, bool punched) {
  return punched ? settings.LINE2BGCOLOUR : settings.LINE1BGCOLOUR;
}

// The foreground sequence may send the background of the row above again, so this row's background
// follows it.
void WriteRule(const BulletinOut& out, const RunSettings& settings, const Margins& ends, bool punched) {
  out.text(AnsiForeground(settings.BOXCOLOUR));
  out.text(AnsiBackground(LineBackground(settings, punched)));
  out.text(ends.left);
  out.repeat('-', kContentWidth);
  out.text(ends.right);
  out.endRow();
}

// The pause row has no background of its own in the folder-tab styles;
// style 1 puts it on black.
void WritePauseRow(const BulletinOut& out, const RunSettings& settings, bool onBlack) {
  out.text(AnsiForeground(settings.PAUSEFGCOLOUR));
  // Without this the row would lie on the background of the bottom rule, which is still switched
  // on.
  if (onBlack) out.text(AnsiBackground(0));
  out.repeat(' ', PauseIndent(settings));
  out.text(settings.PAUSESTR);
  out.text(settings.PAUSECODE);
  out.endRow();
}

void WriteTractorFeedItem(const ItemContext& context, const BulletinOut& out) {
  const RunSettings& s = context.settings;
  WriteRule(out, s, kPlainRuleEnds, false);

  // The title row's left margin keeps the foreground of the top rule.
  out.text(AnsiBackground(LineBackground(s, true)));
  out.text(kPunchedMargins.left);
  out.text(AnsiForeground(s.HEADERCOLOUR));
  out.text(TractorTitleText(s, context.item));
  out.text(AnsiForeground(s.BOXCOLOUR));
  out.text(kPunchedMargins.right);
  out.endRow();

  out.text(AnsiBackground(LineBackground(s, false)));
  out.text(AnsiForeground(s.BOXCOLOUR));
  out.text(kPlainMargins.left);
  out.text(AnsiForeground(s.TITLECOLOUR));
  out.text(TractorHeadingText(context.item));
  out.text(AnsiForeground(s.BOXCOLOUR));
  out.text(kPlainMargins.right);
  out.endRow();

  // The counter goes on past the last body row, so the bottom rule continues the alternation:
  // three body rows leave it at 4, and an empty body at 1.
  std::size_t sprocketCounter = 1;
  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    const Margins& margins = BodyMargins(sprocketCounter);
    out.text(AnsiForeground(s.BOXCOLOUR));
    out.text(AnsiBackground(LineBackground(s, IsPunchedRow(sprocketCounter))));
    out.text(margins.left);
    out.text(AnsiForeground(s.MAINTEXTCOLOUR));
    out.field(line.text, kContentWidth);
    out.text(AnsiForeground(s.BOXCOLOUR));
    out.text(margins.right);
    out.endRow();
    ++sprocketCounter;
  }
  WriteRule(out, s, BottomRuleEnds(sprocketCounter), IsPunchedRow(sprocketCounter));
  WritePauseRow(out, s, true);
  // Written after the pause row's line end, so that neither blink nor a background reaches the
  // next item.
  AnsiReset(context.bulletin);
}

// The tab spans the first three rows. The horizontal runs above and below are as long as the
// heading, which keeps the corners in line with the sides: a heading of 20 characters makes a tab
// 22 columns wide.
void WriteFolderTabItem(const ItemContext& context, const BulletinOut& out, const BoxSet& box) {
  const RunSettings& s = context.settings;
  TabTexts tab = FitTabTexts(s, context.item);

  out.text(AnsiForeground(s.BOXCOLOUR));
  // The box set holds single characters without a terminator, so the length 1 has to be given.
  out.text({&box.topLeft, 1});
  out.repeat(box.horizontal, tab.heading.size());
  out.text({&box.topRight, 1});
  out.repeat(' ', tab.titleGap);
  out.text(AnsiForeground(s.TITLECOLOUR));
  out.text(tab.title);
  out.endRow();

  out.text(AnsiForeground(s.BOXCOLOUR));
  out.text({&box.vertical, 1});
  out.text(AnsiForeground(s.HEADERCOLOUR));
  out.text(tab.heading);
  out.text(AnsiForeground(s.BOXCOLOUR));
  out.text({&box.junction, 1});
  out.repeat(box.horizontal, tab.lineRun);
  out.endRow();

  // No sequence in front: the corners keep BOXCOLOUR from the row above.
  out.text({&box.bottomLeft, 1});
  out.repeat(box.horizontal, tab.heading.size());
  out.text({&box.bottomRight, 1});
  out.repeat(' ', tab.dateGap);
  out.text(AnsiForeground(s.HEADERCOLOUR));
  out.text(tab.date);
  out.endRow();

  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    out.text(AnsiForeground(s.MAINTEXTCOLOUR));
    out.field(line.text, kContentWidth);
    out.endRow();
  }
  out.endRow();  // the blank row
  WritePauseRow(out, s, false);
}

}  // namespace

// The check for an enabled format comes first, so a disabled one does not even get the
// clear-screen code. A style of neither family gets no rows.
void WriteAnsiItem(const ItemContext& context, BulletinStyle style) {
  if (!context.settings.slot(BulletinFormat::ANS).enabled) return;
  if (context.settings.USECLEAR) ClearScreen(context.bulletin, BulletinFormat::ANS);
  BulletinOut out{context.bulletin, io_site::kAnsRowWrite};
  if (IsTractorFeedStyle(style)) {
    WriteTractorFeedItem(context, out);
  } else if (IsFolderTabStyle(style)) {
    WriteFolderTabItem(context, out, BoxSetOfStyle(style));
  }
}

}  // namespace bulletix
