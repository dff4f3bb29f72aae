#include "run/run_sequence.h"

#include <array>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "files/file_ops.h"
#include "files/replacement.h"
#include "files/rollback.h"
#include "files/text_file.h"
#include "host/host_environment.h"
#include "news/news_maintenance.h"
#include "news/news_reader.h"
#include "run/console_report.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/control_file.h"
#include "settings/run_settings.h"
#include "writers/bulletin_writer.h"

namespace bulletix {

namespace {

BoundedText BulletinName(const RunSettings& settings, BulletinFormat format) {
  BoundedText name = settings.slot(format).path;
  name.append(FormatExtension(format));
  return name;
}

// Starts the bulletin of a format: it is written under a temporary name beside
// the old one, which stays whole until the new one is complete. The temporary
// is made only when the bulletin outgrows its buffer or comes out different
// from the old one: a bulletin that is the same as before never has one. The error code
// when that cannot be done: an empty path setting names no file, a read-only
// bulletin is not replaced, and a bulletin named like the news file (NEWSPATH
// NEWS.ANS) cannot be made, since replacing it would replace the news.
Failure TryStartBulletin(const RunSettings& settings, BulletinFormat format, const BoundedText& name,
                         const FileIdentity& news, TextFile& bulletin) {
  if (settings.slot(format).path.empty()) return FailWith(kFileNotFound, Cause::kEmptyPathSetting);
  ReplacementPlan plan;
  Failure error = PlanReplacement(name, plan);
  if (error) return error;
  if (news.exists && IdentityOfTarget(plan) == news) return FailWith(kAccessDenied, Cause::kSameAsNewsFile);
  if (error = CheckTargetWritable(plan); error) return error;
  return TryStartReplacement(bulletin, name, plan);
}

// Starts the bulletin of every enabled format. One that cannot be made ends
// the run, as an orderly stop; the old bulletins stay as they are. Their
// temporaries are made in the order of the formats, whichever bulletin of the
// pass outgrows its buffer first.
void CreateBulletins(Console& console, const RunSettings& settings,
                     std::array<TextFile, kBulletinFormatCount>& bulletins) {
  FileIdentity news = IdentityOfName(settings.NEWSPATH);
  TextFile* earlier = nullptr;
  for (BulletinFormat format : kBulletinFormats) {
    if (!settings.slot(format).enabled) continue;
    BoundedText name = BulletinName(settings, format);
    TextFile& bulletin = bulletins[FormatIndex(format)];
    Failure error = TryStartBulletin(settings, format, name, news, bulletin);
    if (!error) {
      if (earlier != nullptr) MakeTemporariesInTurn(*earlier, bulletin);
      earlier = &bulletin;
      continue;
    }
    BoundedText message("Error, file ");
    message.append(name);
    message.append(" not found");
    ConsoleSetAttribute(console, kWhite);
    ConsoleWriteLine(console, message);
    std::string what = "create the ";
    what += FormatExtension(format);
    what += " bulletin";
    ConsoleWriteDiagnostic(console, FailureDescription(error, what, name));
    EndRun(0);
  }
}

void ShowCreating(Console& console, const RunSettings& settings, BulletinFormat format) {
  BoundedText creating("Creating ");
  creating.append(BulletinName(settings, format));
  ConsoleSetAttribute(console, kWhite);
  ConsoleWrite(console, creating);
}

// Draws every enabled format's bulletin in one pass over the news file: each
// item is read once and handed to all the writers. The console names the
// first bulletin as the pass starts; a pass that fails ends with that name
// and the failure's own lines.
void RunPass(Console& console, const RunSettings& settings, NewsReader& news,
             std::array<TextFile, kBulletinFormatCount>& bulletins) {
  std::vector<BulletinWriter> writers;
  for (BulletinFormat format : kBulletinFormats) {
    if (!settings.slot(format).enabled) continue;
    if (writers.empty()) ShowCreating(console, settings, format);
    writers.push_back(StartBulletinWriter(settings, format, bulletins[FormatIndex(format)]));
  }
  if (writers.empty()) return;
  NewsItem item;
  // Empty lines after the last item are no item.
  while (!news.onlyEmptyLinesRemain()) {
    news.readHeader(item);
    WriteBulletinItem(writers, item, news);
  }
}

// Puts the finished bulletins in place, one after another, each with its
// line on the console.
void PlaceBulletins(Console& console, const RunSettings& settings,
                    std::array<TextFile, kBulletinFormatCount>& bulletins) {
  bool first = true;
  for (BulletinFormat format : kBulletinFormats) {
    if (!settings.slot(format).enabled) continue;
    if (!first) ShowCreating(console, settings, format);
    first = false;
    ConsoleSetAttribute(console, kLightRed);
    ConsoleWriteLine(console, " DONE!");
    TextFile& bulletin = bulletins[FormatIndex(format)];
    Placed placed = Placed::kReplaced;
    if (Failure error = TryPutInPlace(bulletin, Placing::kPlain, placed))
      FailIo(error, placed == Placed::kReplaced ? BulletinCloseSite(format) : BulletinPlaceSite(format), bulletin.name);
  }
}

}  // namespace

void RunBulletix(BulletixRun& run) {
  BeginRun(run.state);
  Console& console = run.state.console;
  ConsoleStart(console);
  // The start-up leaves the screen cleared, with nothing on it but the names
  // of the arguments the run does not take as they stand.
  run.host = StartHostEnvironment(run.state);

  RunSettings& settings = run.settings;
  ReadControlFile(run.state, settings);

  ShowRunHeading(console, settings);
  // Maintenance comes first: the bulletins show the news as it stands after it.
  // Its copy of the news file replaces the news file once the bulletins are made.
  TextFile maintainedCopy;
  std::uint16_t itemsArchived = settings.RUNMAINT ? RunNewsMaintenance(console, settings, maintainedCopy) : 0;
  ShowMaintenanceLines(console, settings.RUNMAINT, itemsArchived);
  ShowBulletinLines(console, settings);

  std::array<TextFile, kBulletinFormatCount> bulletins;
  CreateBulletins(console, settings, bulletins);

  NewsReader news(settings.SEPARATOR);
  news.openPass(settings.NEWSPATH, kBulletinPassSites);
  RunPass(console, settings, news, bulletins);
  PlaceBulletins(console, settings, bulletins);
  news.close(io_site::kNewsCloseAtEnd);

  // The maintained copy replaces the news file in one step, after it and the
  // archive are on the disk: at no moment is there no news file, and every
  // item is in the news file, the archive, or both.
  if (settings.RUNMAINT &&
      ReplaceWithCopy(maintainedCopy, ReplaceSites{io_site::kCopySync, io_site::kCopyRename,
                                                   io_site::kCopyDirectorySync}) == Placed::kChanged) {
    // An editor saved the news file while the run read it: what was saved
    // stays, the archive is as it was, and the next run maintains it. This
    // line says why, so the ending's own line about the undo is not written.
    BoundedText text("the news file ");
    text.append(settings.NEWSPATH);
    text.append(" changed while it was maintained: it is left as it is, for the next run");
    ConsoleWriteDiagnostic(console, ProgramMessage(text));
    SilenceGrowthUndo();
  }
  EndRun(0);
}

}  // namespace bulletix
