#include "news/empty_news_cleanup.h"

#include "host/file_exists.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_ops.h"
#include "platform/run_end.h"
#include "settings/run_settings.h"

namespace bulletix {

namespace {

// DOS finds names without regard to case, so the lower-case extensions reach
// the bulletins the run creates with upper-case ones.
std::string_view CleanupExtension(BulletinFormat format) {
  constexpr std::string_view kExtensions[kBulletinFormatCount] = {".ans", ".asc", ".asl", ".avt"};
  return kExtensions[FormatIndex(format)];
}

}  // namespace

void EmptyNewsCleanup(const RunSettings& settings) {
  ConsoleSetAttribute(kWhite);
  ConsoleWriteLine("\xFE There are no NEW news items to process!");
  ConsoleWriteLine("\xFE Finished processing News Items!");
  for (BulletinFormat format : kBulletinFormats) {
    const FormatSlot& slot = settings.slot(format);
    if (!slot.enabled || slot.path.empty()) continue;  // an empty path setting names no file
    BoundedText bulletin = slot.path;
    bulletin.append(CleanupExtension(format));
    if (FileExists(bulletin)) EraseFile(bulletin, io_site::kCleanupErase);
  }
  // Only a news file that is still empty as it goes is erased: one an editor
  // has just saved stays. A link stays too, whether it leads to anything.
  if (!settings.NEWSPATH.empty() && FileExists(settings.NEWSPATH)) {
    if (int error = TryEraseIfEmpty(settings.NEWSPATH); error != kDosOk)
      FailIo(error, io_site::kCleanupEraseNews, settings.NEWSPATH);
  }
  EndRun(0);
}

}  // namespace bulletix
