#include "news/news_maintenance.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "dos/directory_search.h"
#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/file_ops.h"
#include "files/replacement.h"
#include "files/rollback.h"
#include "news/date_key.h"
#include "news/maintenance_journal.h"
#include "news/news_maintenance_for_tests.h"
#include "news/news_reader.h"
#include "runtime/console.h"
#include "runtime/run_end.h"

namespace bulletix {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr NewsReadSites kMaintenanceSites{io_site::kMaintenanceOpen, io_site::kMaintenanceRead,
                                          io_site::kMaintenanceEnd};

BoundedText NameWithExtension(std::string_view directory, std::string_view name, std::string_view extension) {
  BoundedText text(directory);
  text.append(name);
  text.append(extension);
  return text;
}

// Where a run's split puts each item: an expired one in the archive, after
// the journal that undoes it, a current one in the maintained copy.
struct MaintenanceDestination {
  TextFile& copy;
  TextFile& archive;
  const JournalName& journal;
  const ReplacementPlan& plan;
  const SplitRules& rules;
  bool journalWritten = false;
  TextFile* to = nullptr;
  IoSite site = io_site::kCopyWrite;

  void startItem(bool current) {
    if (!current && !journalWritten) {
      WriteJournal(journal, JournalRecord{IdentityOfOpenFile(archive), archive.lengthAtOpen, IdentityOfOpenFile(copy),
                                          plan.target, plan.temporary, plan.old, rules.today, rules.usDate,
                                          std::string(rules.separator)});
      journalWritten = true;
    }
    to = current ? &copy : &archive;
    site = current ? io_site::kCopyWrite : io_site::kArchiveWrite;
  }
  void copyLine(NewsReader& news, const BoundedText& line, FileOffset start, std::size_t length) const {
    if (length == line.size()) {
      WriteText(*to, line, site);
    } else {
      news.copyBytes(start, length, *to, site);
    }
    WriteLineEnd(*to, site);
  }
  void readLineCopying(NewsReader& news, BoundedText& line, std::size_t bound) const {
    news.readLineCopying(line, bound, *to, site);
    WriteLineEnd(*to, site);
  }
  static bool stopped() { return false; }
};

}  // namespace

MaintenanceNames MaintenanceFileNames(std::string_view newsPath) {
  std::size_t split = newsPath.find_last_of("\\/:");
  std::string_view directory = split == std::string_view::npos ? std::string_view() : newsPath.substr(0, split + 1);
  std::string_view name = newsPath.substr(directory.size());
  name = name.substr(0, std::min(name.find('.'), kNameLength));
  return {NameWithExtension(directory, name, ".OLD"), NameWithExtension(directory, name, ".TMP"),
          NameWithExtension(directory, name, ".JNL")};
}

// The archive may have been moved away while this run waited for its lock
// (a sysop's rotation): the lock must be on the file the name leads to now.
bool OpenLockedArchive(TextFile& archive, std::string_view name, bool create) {
  for (;;) {
    Failure error = TryOpenForAppending(archive, name, create);
    if (!create && (error.code == kFileNotFound || error.code == kPathNotFound)) return false;
    if (error) FailIo(error, create ? io_site::kArchiveCreate : io_site::kArchiveOpen, name);
    error = LockForMaintenance(archive, kMaintenanceLockWaitMilliseconds);
    if (error) FailIo(error, io_site::kMaintenanceLock, name);
    if (StillNamedBy(archive)) break;
    CloseFile(archive, io_site::kArchiveClose);
  }
  if (Failure error = KeepArchiveUntilTheEnd(archive.fd, archive.name.str()))
    FailIo(error, io_site::kArchiveOpen, name);
  return true;
}

MaintenanceNames MaintainableNames(const BoundedText& newsPath) {
  // A news file in a directory that does not exist, or on a drive that is not
  // mapped, is no board without news but a path that leads nowhere: the run
  // ends before anything is locked, created, erased or written.
  if (std::string directory; Failure error = FindHostDirectoryOf(newsPath, directory)) {
    if (error.code == kPathNotFound) FailIo(error, io_site::kNewsDirectory, newsPath);
  }
  MaintenanceNames names = MaintenanceFileNames(newsPath);
  // A news file named like its own archive (NEWS.OLD, or a second name of
  // it) would get the expired items appended to itself: the run stops before
  // the archive is touched.
  if (AreSameFile(names.archive, newsPath))
    FailIo(FailWith(kAccessDenied, Cause::kSameAsNewsFile), io_site::kArchiveOpen, names.archive);
  return names;
}

ReplacementPlan PlanCopyPlace(const BoundedText& newsPath, const MaintenanceNames& names) {
  ReplacementPlan plan;
  if (Failure error = PlanReplacementVia(newsPath, names.copy, plan))
    FailIo(error, io_site::kNewsReplacePlan, newsPath);
  return plan;
}

void RefuseSecondNames(const BoundedText& newsPath) {
  // A news file with a second name (a hard link, NEWS2.TXT of another
  // board) cannot be replaced without breaking the link, and each name's
  // run would archive its items.
  if (unsigned links = LinkCountOfName(newsPath); links > 1)
    FailIo(FailWith(kAccessDenied, Cause::kHardLinks,
                    "it is one file with " + std::to_string(links) +
                        " names (hard links), and maintenance would break the link and archive its items under "
                        "each name; make the other names symbolic links"),
           io_site::kNewsLinks, newsPath);
}

void RefuseNamesOfTheCopy(const BoundedText& newsPath, const MaintenanceNames& names) {
  // With the lock taken no other run is putting its copy in place (which
  // for a moment leaves the old news file under the copy's name), so two
  // names that lead to one file now are one: a news file named like its own
  // copy or journal would be written over.
  if (AreSameFile(newsPath, names.copy))
    FailIo(FailWith(kAccessDenied, Cause::kSameAsNewsFile), io_site::kCopyCreate, names.copy);
  if (AreSameFile(names.journal, newsPath))
    FailIo(FailWith(kAccessDenied, Cause::kSameAsNewsFile), io_site::kJournalWrite, names.journal);
}

ReplacementPlan LockForNewsChange(Console& console, const BoundedText& newsPath, const MaintenanceNames& names) {
  // A news file that cannot be replaced (a directory, a FIFO, another
  // user's link) is refused before an archive is made for it.
  PlanCopyPlace(newsPath, names);
  TextFile archive;
  JournalName journal = LocateJournal(names.journal, names.archive);
  OpenLockedArchive(archive, names.archive, true);
  RecoverEarlierRun(console, journal, archive);
  // The lock stays with the descriptor kept for the end of the run.
  CloseFile(archive, io_site::kArchiveClose);
  RestoreFileSetAside(newsPath);
  RefuseSecondNames(newsPath);
  ReplacementPlan plan = PlanCopyPlace(newsPath, names);
  RefuseNamesOfTheCopy(newsPath, names);
  return plan;
}

bool IsCurrentItem(std::string_view expiryDate, DateKey today, bool usDate) {
  DateKey expiry = DateTextToKey(expiryDate, usDate);
  return expiry == kNoDateKey || expiry > today;
}

DateKey TodayKey(bool usDate) { return DateTextToKey(TodayDateText(usDate), usDate); }

std::string ClockOutOfRangeText(bool usDate) {
  return "today's date " + TodayDateText(usDate).str() +
         " is outside the years 1980 to 2107 that the news file's dates can express: the clock is wrong, so news "
         "maintenance moved no item and the bulletins are as they were";
}

namespace {

// DOS finds names without regard to case, so the lower-case extensions reach
// the bulletins the run creates with upper-case ones.
std::string_view CleanupExtension(BulletinFormat format) {
  constexpr std::string_view kExtensions[kBulletinFormatCount] = {".ans", ".asc", ".asl", ".avt"};
  return kExtensions[FormatIndex(format)];
}

BoundedText CleanupName(const RunSettings& settings, BulletinFormat format) {
  BoundedText bulletin = settings.slot(format).path;
  bulletin.append(CleanupExtension(format));
  return bulletin;
}

// The line that names the news file the clean-up did not find and the
// bulletins it erased, so that a misspelt NEWSPATH shows in the next
// morning's log.
std::string MissingNewsLine(const RunSettings& settings, const std::vector<BulletinFormat>& erased) {
  const BoundedText& newsPath = settings.NEWSPATH;
  std::string text;
  if (newsPath.empty()) {
    text = "no news file, as NEWSPATH is empty";
  } else {
    std::string_view name = newsPath.view();
    if (std::size_t split = name.find_last_of("\\/:"); split != std::string_view::npos) name.remove_prefix(split + 1);
    // A link that leads nowhere is no news file either, but it is there.
    bool danglingLink = FileExists(newsPath);
    text = danglingLink ? "the news file " : "no news file ";
    text += name;
    if (std::string directory; !FindHostDirectoryOf(newsPath, directory)) text += " in " + directory;
    if (danglingLink) text += " is a link that leads nowhere";
  }
  if (erased.empty()) return ProgramMessage(text + ": no news, and there was no old bulletin to erase");
  text += ": no news, so " + BulletinList(settings, erased) + (erased.size() == 1 ? " was" : " were") + " erased";
  return ProgramMessage(text);
}

}  // namespace

std::vector<BulletinFormat> OldBulletinsToErase(const RunSettings& settings) {
  std::vector<BulletinFormat> formats;
  for (BulletinFormat format : kBulletinFormats) {
    const FormatSlot& slot = settings.slot(format);
    if (!slot.enabled || slot.path.empty()) continue;  // an empty path setting names no file
    if (FileExists(CleanupName(settings, format))) formats.push_back(format);
  }
  return formats;
}

std::string BulletinList(const RunSettings& settings, const std::vector<BulletinFormat>& formats) {
  std::string list;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) list += i + 1 == formats.size() ? " and " : ", ";
    list += settings.slot(formats[i]).path.str();
    list += FormatExtension(formats[i]);
  }
  return list;
}

void EmptyNewsCleanup(Console& console, const RunSettings& settings, bool newsFileMissing) {
  ConsoleSetAttribute(console, kWhite);
  ConsoleWriteLine(console, "\xFE There are no NEW news items to process!");
  ConsoleWriteLine(console, "\xFE Finished processing News Items!");
  std::vector<BulletinFormat> erased = OldBulletinsToErase(settings);
  for (BulletinFormat format : erased) EraseFile(CleanupName(settings, format), io_site::kCleanupErase);
  // Only a news file that is still empty as it goes is erased: one an editor
  // has just saved stays. A link stays too, whether it leads to anything.
  if (!settings.NEWSPATH.empty() && FileExists(settings.NEWSPATH)) {
    if (Failure error = TryEraseIfEmpty(settings.NEWSPATH))
      FailIo(error, io_site::kCleanupEraseNews, settings.NEWSPATH);
  }
  if (newsFileMissing) ConsoleWriteDiagnostic(console, MissingNewsLine(settings, erased));
  EndRun(0);
}

namespace {

// The news file's length in bytes; -1 when there is no such file (a link
// that leads nowhere included). A news file that is no regular file (a
// directory) ends the run with access denied.
std::int32_t NewsFileLength(std::string_view newsPath) {
  FileLength length = TryFileLength(newsPath);
  if (length.error.code == kFileNotFound || length.error.code == kPathNotFound) return -1;
  if (length.error) FailIo(length.error, io_site::kMaintenanceMeasure, newsPath);
  return static_cast<std::int32_t>(std::min<std::int64_t>(length.bytes, std::numeric_limits<std::int32_t>::max()));
}

// Today's date; a clock that has not been set (a machine without a
// battery-backed clock boots in 1970) would expire every item: the run ends
// before it locks, recovers, erases or writes anything, so yesterday's board
// stays.
DateKey TodayOrEndRun(Console& console, const RunSettings& settings) {
  DateKey today = TodayKey(settings.USEUSDATE);
  if (today == kNoDateKey) {
    ConsoleWriteDiagnostic(console, ProgramMessage(ClockOutOfRangeText(settings.USEUSDATE)));
    EndRun(kClockOutOfRangeStatus);
  }
  return today;
}

// Takes the archive's lock and finishes what an earlier run left: its
// journal, and a news file an erase had set aside. A news file with no news
// ends the run through the empty-news clean-up. Returns where the copy goes.
ReplacementPlan LockAndFinishEarlierRun(Console& console, const RunSettings& settings, const MaintenanceNames& names,
                                        const JournalName& journal, TextFile& archive) {
  const BoundedText& newsPath = settings.NEWSPATH;
  // The lock first when an earlier run left a journal, so that it is
  // finished before the news file is looked at.
  bool locked = OpenLockedArchive(archive, names.archive, JournalExists(journal));
  if (locked) RecoverEarlierRun(console, journal, archive);
  RestoreFileSetAside(newsPath);
  // Before anything is written, the empty-news clean-up's erase included.
  RefuseSecondNames(newsPath);
  if (std::int32_t length = NewsFileLength(newsPath); length <= 0) EmptyNewsCleanup(console, settings, length < 0);
  ReplacementPlan plan = PlanCopyPlace(newsPath, names);
  if (!locked) {
    OpenLockedArchive(archive, names.archive, true);
    RecoverEarlierRun(console, journal, archive);
    plan = PlanCopyPlace(newsPath, names);  // another run may have replaced the news file while this one waited
  }
  RefuseNamesOfTheCopy(newsPath, names);
  return plan;
}

// Splits the news file's items between the locked archive and the copy,
// which is made where `plan` puts it and left open and complete; returns the
// number of items archived.
std::uint16_t SplitIntoArchiveAndCopy(const RunSettings& settings, DateKey today, const MaintenanceNames& names,
                                      const JournalName& journal, const ReplacementPlan& plan, TextFile& archive,
                                      TextFile& maintainedCopy) {
  const BoundedText& newsPath = settings.NEWSPATH;
  NewsReader news(settings.SEPARATOR);
  news.openPass(newsPath, kMaintenanceSites);
  if (Failure error = TryCutAtFinalCtrlZ(archive)) FailIo(error, io_site::kArchiveOpen, names.archive);
  // The archive keeps this run's items only if the news file is replaced.
  ArmGrowthRollback(archive.lengthAtOpen, newsPath);
  if (Failure error = TryCreateReplacement(maintainedCopy, names.copy, plan))
    FailIo(error, io_site::kCopyCreate, names.copy);

  // Before the archive's first new byte, what undoes it is on the disk: the
  // journal names the news file the run read and how it splits it.
  SplitRules rules{today, settings.USEUSDATE, settings.SEPARATOR.view()};
  MaintenanceDestination destination{
      .copy = maintainedCopy, .archive = archive, .journal = journal, .plan = plan, .rules = rules};
  std::uint16_t deleted = SplitNewsItems(news, rules, destination);
  // Text after a stray Ctrl-Z is no item, but it is the sysop's: it stays.
  news.copyBytesAfterEnd(maintainedCopy, io_site::kCopyWrite);

  // The archive's lock stays with the descriptor kept for the end of the run.
  // An archive that neither grew nor lost a final Ctrl-Z is as it was on the
  // disk: there is nothing of it to sync.
  if (destination.journalWritten || archive.cutAtCtrlZ) SyncToDisk(archive, io_site::kArchiveClose);
  CloseFile(archive, io_site::kArchiveClose);
  news.close(io_site::kMaintenanceClose);
  return deleted;
}

}  // namespace

std::uint16_t RunNewsMaintenance(Console& console, const RunSettings& settings, TextFile& maintainedCopy) {
  DateKey today = TodayOrEndRun(console, settings);
  MaintenanceNames names = MaintainableNames(settings.NEWSPATH);
  TextFile archive;
  JournalName journal = LocateJournal(names.journal, names.archive);
  ReplacementPlan plan = LockAndFinishEarlierRun(console, settings, names, journal, archive);
  return SplitIntoArchiveAndCopy(settings, today, names, journal, plan, archive, maintainedCopy);
}

}  // namespace bulletix
