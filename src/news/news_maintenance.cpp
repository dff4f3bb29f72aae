#include "news/news_maintenance.h"

#include <algorithm>
#include <limits>

#include "news/date_key.h"
#include "news/empty_news_cleanup.h"
#include "news/news_reader.h"
#include "platform/dos_error.h"
#include "platform/file_ops.h"
#include "platform/growth_rollback.h"
#include "platform/run_end.h"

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

void CopyLine(TextFile& file, std::string_view line, IoSite site) {
  WriteText(file, line, site);
  WriteLineEnd(file, site);
}

}  // namespace

MaintenanceNames MaintenanceFileNames(std::string_view newsPath) {
  std::size_t split = newsPath.find_last_of("\\/:");
  std::string_view directory = split == std::string_view::npos ? std::string_view() : newsPath.substr(0, split + 1);
  std::string_view name = newsPath.substr(directory.size());
  name = name.substr(0, std::min(name.find('.'), kNameLength));
  return {NameWithExtension(directory, name, ".OLD"), NameWithExtension(directory, name, ".TMP")};
}

std::int32_t NewsFileLength(std::string_view newsPath) {
  FileLength length = TryFileLength(newsPath);
  if (length.error == kFileNotFound || length.error == kPathNotFound) return 0;
  if (length.error != kDosOk) FailIo(length.error, io_site::kMaintenanceMeasure);
  return static_cast<std::int32_t>(std::min<std::int64_t>(length.bytes, std::numeric_limits<std::int32_t>::max()));
}

bool IsCurrentItem(std::string_view expiryDate, DateKey today, bool usDate) {
  return DateTextToKey(expiryDate, usDate) > today;
}

std::uint16_t RunNewsMaintenance(const RunSettings& settings, TextFile& maintainedCopy) {
  if (NewsFileLength(settings.NEWSPATH) <= 0) EmptyNewsCleanup(settings);

  NewsReader news(settings.SEPARATOR);
  news.openPass(settings.NEWSPATH, kMaintenanceSites);

  MaintenanceNames names = MaintenanceFileNames(settings.NEWSPATH);
  // A news file named like its own archive or copy (NEWS.OLD, NEWS.TMP) would
  // be written over: the run stops before anything is written.
  if (AreSameFile(names.archive, settings.NEWSPATH)) FailIo(kAccessDenied, io_site::kArchiveOpen);
  if (AreSameFile(names.copy, settings.NEWSPATH)) FailIo(kAccessDenied, io_site::kCopyCreate);
  TextFile archive;
  int archiveError = TryAppend(archive, names.archive);
  if (archiveError == kFileNotFound) {
    CreateFile(archive, names.archive, io_site::kArchiveCreate);
  } else if (archiveError != kDosOk) {
    FailIo(archiveError, io_site::kArchiveOpen);
  }
  // The archive keeps this run's items only if the news file is replaced.
  int armError = ArmGrowthRollback(archive, archive.lengthAtOpen);
  if (armError != kDosOk) FailIo(armError, io_site::kArchiveOpen);
  CreateFile(maintainedCopy, names.copy, io_site::kCopyCreate);

  DateKey today = DateTextToKey(TodayDateText(settings.USEUSDATE), settings.USEUSDATE);
  std::uint16_t deleted = 0;
  BoundedText shownDate;
  BoundedText expiryDate;
  BoundedText line;
  // Every line is copied as soon as it is read; an item ends at a line equal
  // to the separator, or at the end of the file. Empty lines with nothing
  // after them are no part of any item.
  while (!news.onlyEmptyLinesRemain()) {
    news.readLine(shownDate, kMaintenanceLineLength);
    bool hasExpiryDate = !news.onlyEmptyLinesRemain();
    expiryDate.clear();
    if (hasExpiryDate) news.readLine(expiryDate, kMaintenanceLineLength);
    bool current = IsCurrentItem(expiryDate, today, settings.USEUSDATE);
    TextFile& destination = current ? maintainedCopy : archive;
    IoSite site = current ? io_site::kCopyWrite : io_site::kArchiveWrite;

    CopyLine(destination, shownDate, site);
    if (hasExpiryDate) {
      CopyLine(destination, expiryDate, site);
      while (!news.onlyEmptyLinesRemain()) {
        news.readLine(line, kMaintenanceLineLength);
        CopyLine(destination, line, site);
        if (EndsMaintainedItem(line, settings.SEPARATOR)) break;
      }
    }
    if (!current) ++deleted;
  }
  // Text after a stray Ctrl-Z is no item, but it is the sysop's: it stays.
  news.copyBytesAfterEnd(maintainedCopy, io_site::kCopyWrite);

  SyncToDisk(archive, io_site::kArchiveClose);
  CloseFile(archive, io_site::kArchiveClose);
  news.close(io_site::kMaintenanceClose);
  return deleted;
}

}  // namespace bulletix
