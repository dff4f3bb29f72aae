/*
 * Draws one news item as uncoloured rows, on tractor-feed paper or under a folder tab.
 * WritePlainItem chooses by style and hands down one pen, so row writes share a site. Header rows
 * come first, then the body is pulled from the news reader, and a pause row closes the item.
 */
#include "writers/plain_writer.h"

#include "writers/bulletin_out.h"
#include "writers/terminal_codes.h"

namespace bulletix {

namespace {

void WriteRule(const BulletinOut& out, const Margins& ends) {
  out.text(ends.left);
  out.repeat('-', kContentWidth);
  out.text(ends.right);
  out.endRow();
}

void WriteFramedRow(const BulletinOut& out, const Margins& margins, std::string_view field) {
  out.text(margins.left);
  out.text(field);
  out.text(margins.right);
  out.endRow();
}

void WritePauseRow(const BulletinOut& out, const RunSettings& settings) {
  // PAUSECODE does not count in the centring: a PAUSESTR of 29 characters gets (79 - 29) / 2 = 25
  // blanks.
  out.repeat(' ', PauseIndent(settings));
  out.text(settings.PAUSESTR);
  out.text(settings.PAUSECODE);
  out.endRow();
}

void WriteTractorFeedItem(const ItemContext& context, const BulletinOut& out) {
  WriteRule(out, kPlainRuleEnds);
  WriteFramedRow(out, kPunchedMargins, TractorTitleText(context.settings, context.item));
  WriteFramedRow(out, kPlainMargins, TractorHeadingText(context.item));
  // Starting at 1 makes the first body row punched, after the plain heading row. Three body lines
  // leave it at 4, so the bottom rule is plain.
  std::size_t sprocketCounter = 1;
  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    const Margins& margins = BodyMargins(sprocketCounter);
    out.text(margins.left);
    out.field(line.text, kContentWidth);
    out.text(margins.right);
    out.endRow();
    ++sprocketCounter;
  }
  WriteRule(out, BottomRuleEnds(sprocketCounter));
  WritePauseRow(out, context.settings);
}

void WriteFolderTabItem(const ItemContext& context, const BulletinOut& out, const BoxSet& box) {
  // A 20-character heading leaves 57 columns beside it, so each tab row is 1 + 20 + 1 + 57 = 79.
  TabTexts tab = FitTabTexts(context.settings, context.item);
  out.text({&box.topLeft, 1});
  out.repeat(box.horizontal, tab.heading.size());
  out.text({&box.topRight, 1});
  out.repeat(' ', tab.titleGap);
  out.text(tab.title);
  out.endRow();

  out.text({&box.vertical, 1});
  out.text(tab.heading);
  out.text({&box.junction, 1});
  out.repeat(box.horizontal, tab.lineRun);
  out.endRow();

  out.text({&box.bottomLeft, 1});
  out.repeat(box.horizontal, tab.heading.size());
  out.text({&box.bottomRight, 1});
  out.repeat(' ', tab.dateGap);
  out.text(tab.date);
  out.endRow();

  BodyReading body(context.news);
  BodyLine line;
  while (body.next(line)) {
    // An empty body line still becomes 69 blanks.
    out.field(line.text, kContentWidth);
    out.endRow();
  }
  out.endRow();  // the blank row
  WritePauseRow(out, context.settings);
}

}  // namespace

void WritePlainItem(const ItemContext& context, BulletinStyle style, BulletinFormat format,
                    const BoxSet& (*tabBoxes)(BulletinStyle), IoSite rowSite) {
  // Returning here leaves the item's body unread.
  if (!context.settings.slot(format).enabled) return;
  if (context.settings.USECLEAR) ClearScreen(context.bulletin, format);
  BulletinOut out{context.bulletin, rowSite};
  if (IsTractorFeedStyle(style)) {
    WriteTractorFeedItem(context, out);
  } else if (IsFolderTabStyle(style)) {
    WriteFolderTabItem(context, out, tabBoxes(style));
  }
}

}  // namespace bulletix
