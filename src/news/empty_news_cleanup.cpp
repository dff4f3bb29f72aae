#include "news/empty_news_cleanup.h"

#include <string>

#include "platform/console.h"
#include "platform/file_ops.h"
#include "platform/host_path.h"
#include "platform/run_end.h"
#include "run/bulletin_format.h"

namespace bulletix {

namespace {

// DOS finds names without regard to case, so the lower-case extensions reach
// the bulletins the run creates with upper-case ones.
std::string_view CleanupExtension(BulletinFormat format) {
  constexpr std::string_view kExtensions[kFormatCount] = {".ans", ".asc", ".asl", ".avt", ".rip"};
  return kExtensions[FormatIndex(format)];
}

bool Exists(std::string_view name) {
  std::string hostPath;
  return ResolveHostPath(name, PathIntent::kExisting, hostPath) == 0;
}

}  // namespace

void EmptyNewsCleanup(const RunSettings& settings) {
  ConsoleWriteLine("\xFE There are no NEW news items to process!");
  ConsoleWriteLine("\xFE Finished processing News Items!");
  for (BulletinFormat format : kAllFormats) {
    const FormatSlot& slot = settings.slot(format);
    if (!slot.enabled || slot.path.empty()) continue;  // an empty path setting names no file
    BoundedText bulletin = slot.path;
    bulletin.append(CleanupExtension(format));
    if (Exists(bulletin)) EraseFile(bulletin, io_site::kCleanupErase);
  }
  if (!settings.NEWSPATH.empty() && Exists(settings.NEWSPATH)) EraseFile(settings.NEWSPATH, io_site::kCleanupEraseNews);
  EndRun(0);
}

}  // namespace bulletix
