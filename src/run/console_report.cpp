#include "run/console_report.h"

#include <string>

#include "platform/console.h"
#include "settings/text_helpers.h"
#include "settings/version.h"

namespace bulletix {

namespace {

// 80 times the box-drawing character 196, written without a line end: its
// 80th character fills the row, so the rule takes exactly one row.
void WriteRule() {
  ConsoleSetAttribute(kYellow);
  ConsoleWrite(PadRight("", '\xC4', kConsoleColumns));
}

}  // namespace

void ShowRunHeading(const RunSettings& settings) {
  BoundedText banner("Bulletix - News Bulletin Generator, v");
  banner.append(kVersionText);
  ConsoleSetAttribute(kLightCyan);
  ConsoleWriteLine(CentreText(banner, kConsoleColumns));
  ConsoleWriteLine();

  BoundedText activated("Activated by ");
  activated.append(settings.SYSOP);
  activated.append(" on ");
  activated.append(settings.BBSNAME);
  ConsoleSetAttribute(kWhite);
  ConsoleWriteLine(CentreText(activated, kConsoleColumns));

  WriteRule();
}

void ShowMaintenanceLines(bool maintained, std::uint16_t itemsArchived) {
  ConsoleSetAttribute(kWhite);
  if (!maintained) {
    ConsoleWriteLine("News Maintenance is OFF");
  } else {
    ConsoleWriteLine("News Maintenance is ON");
    ConsoleWriteLine("File Maintenance Started");
    std::string finished = "File Maintenance Finished, " + std::to_string(itemsArchived);
    finished += itemsArchived == 1 ? " News Item Deleted" : " News Items Deleted";
    ConsoleWriteLine(finished);
  }
  WriteRule();
}

void ShowBulletinLines(const RunSettings& settings) {
  ConsoleSetAttribute(kWhite);
  BoundedText reading("Reading in ");
  reading.append(settings.NEWSPATH);
  ConsoleWriteLine(reading);
  ConsoleWriteLine();

  // One path and the extensions of every enabled format.
  BoundedText creating("Creating ");
  creating.append(settings.slot(BulletinFormat::ANS).path);
  for (BulletinFormat format : kBulletinFormats) {
    if (!settings.slot(format).enabled) continue;
    creating.append("[");
    creating.append(FormatExtension(format));
    creating.append("]");
  }
  ConsoleWriteLine(creating);
  ConsoleWriteLine();
}

}  // namespace bulletix
