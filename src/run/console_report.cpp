/*
 * Builds the run's report lines from the settings and writes them to the console at once, keeping
 * nothing between calls. The colour set on the console outlasts the call that set it, and the rule
 * leaves it yellow, so each part sets its own colour before its text.
 */
#include "run/console_report.h"

#include <string>

#include "runtime/console.h"
#include "settings/text_helpers.h"
#include "settings/version.h"

namespace bulletix {

namespace {

// 80 times the box-drawing character 196, written without a line end: its
// 80th character fills the row, so the rule takes exactly one row.
void WriteRule(Console& console) {
  ConsoleSetAttribute(console, kYellow);
  ConsoleWrite(console, PadRight("", '\xC4', kConsoleColumns));
}

}  // namespace

void ShowRunHeading(Console& console, const RunSettings& settings) {
  BoundedText banner("Bulletix - News Bulletin Generator, v");
  banner.append(kVersionText);
  ConsoleSetAttribute(console, kLightCyan);
  ConsoleWriteLine(console, CentreText(banner, kConsoleColumns));
  ConsoleWriteLine(console);

  BoundedText activated("Activated by ");
  activated.append(settings.SYSOP);
  activated.append(" on ");
  activated.append(settings.BBSNAME);
  ConsoleSetAttribute(console, kWhite);
  ConsoleWriteLine(console, CentreText(activated, kConsoleColumns));

  WriteRule(console);
}

// Called after maintenance has returned, so the "Started" and "Finished" lines appear together;
// `itemsArchived` is ignored when `maintained` is false.
void ShowMaintenanceLines(Console& console, bool maintained, std::uint16_t itemsArchived) {
  ConsoleSetAttribute(console, kWhite);
  if (!maintained) {
    ConsoleWriteLine(console, "News Maintenance is OFF");
  } else {
    ConsoleWriteLine(console, "News Maintenance is ON");
    ConsoleWriteLine(console, "File Maintenance Started");
    std::string finished = "File Maintenance Finished, " + std::to_string(itemsArchived);
    // Only a count of exactly 1 takes the singular: none gives "0 News Items Deleted".
    finished += itemsArchived == 1 ? " News Item Deleted" : " News Items Deleted";
    ConsoleWriteLine(console, finished);
  }
  WriteRule(console);
}

void ShowBulletinLines(Console& console, const RunSettings& settings) {
  ConsoleSetAttribute(console, kWhite);
  BoundedText reading("Reading in ");
  reading.append(settings.NEWSPATH);
  ConsoleWriteLine(console, reading);
  ConsoleWriteLine(console);

  // One path and the extensions of every enabled format.
  BoundedText creating("Creating ");
  // The ANS path is the one shown even when ANS is off. With path NEWS and only ANS and ASC
  // enabled, the line reads "Creating NEWS[.ANS][.ASC]".
  creating.append(settings.slot(BulletinFormat::ANS).path);
  for (BulletinFormat format : kBulletinFormats) {
    if (!settings.slot(format).enabled) continue;
    creating.append("[");
    creating.append(FormatExtension(format));
    creating.append("]");
  }
  ConsoleWriteLine(console, creating);
  ConsoleWriteLine(console);
}

}  // namespace bulletix
