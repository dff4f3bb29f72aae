#include "news/maintenance_journal.h"

#include <algorithm>
#include <charconv>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/open_file.h"
#include "files/replacement.h"
#include "files/rollback.h"
#include "files/whole_file.h"
#include "news/maintenance_journal_for_tests.h"
#include "news/news_reader.h"
#include "news/news_split.h"
#include "runtime/run_end.h"

namespace bulletix {

namespace {

constexpr std::string_view kFirstLine = "bulletix maintenance journal 2\n";
constexpr std::string_view kFirstLineVersion1 = "bulletix maintenance journal 1\n";
// Far beyond a journal's own size (two paths and a few numbers); what is
// larger is no journal, and is set aside unread.
constexpr std::size_t kJournalLimit = 64 * 1024;
constexpr std::string_view kJournalExtension = ".JNL";
// Recovery reads the archive and long news lines this much at a time.
constexpr std::size_t kReadPart = 64 * 1024;

void AppendNumber(std::string& text, std::uint64_t number) {
  text += ' ';
  text += std::to_string(number);
}

void AppendPath(std::string& text, const std::string& path) {
  AppendNumber(text, path.size());
  text += ' ' + path;
}

// Reads the journal's fields in order; any mismatch makes the whole text no
// journal, and one where the text ends first a journal cut short.
class JournalReader {
 public:
  explicit JournalReader(std::string_view text) : rest_(text) {}

  bool word(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) {
      ranOut_ = expected.substr(0, rest_.size()) == rest_;
      return false;
    }
    rest_.remove_prefix(expected.size());
    return true;
  }
  bool number(std::uint64_t& value) {
    if (!word(" ")) return false;
    auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc() || end == rest_.data() || end == rest_.data() + rest_.size()) {
      // Digits up to the end of the text may be a number cut short.
      ranOut_ = error == std::errc() ? end == rest_.data() + rest_.size() : rest_.empty();
      return false;
    }
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }
  bool signedNumber(std::int64_t& value) {
    std::uint64_t bits = 0;
    if (!number(bits)) return false;
    value = static_cast<std::int64_t>(bits);
    return true;
  }
  bool length(std::int64_t& value) {
    std::uint64_t bits = 0;
    if (!number(bits)) return false;
    value = static_cast<std::int64_t>(bits);
    return value >= 0;
  }
  // A path with its length in front, so that any byte may be in it.
  bool path(std::string& value) {
    std::uint64_t size = 0;
    if (!number(size) || !word(" ")) return false;
    if (size > rest_.size()) {
      ranOut_ = true;
      return false;
    }
    value.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool atEnd() const { return rest_.empty(); }
  bool ranOut() const { return ranOut_; }

 private:
  std::string_view rest_;
  bool ranOut_ = false;
};

}  // namespace

std::string FormatJournal(const JournalRecord& record) {
  std::string text(kFirstLine);
  text += "archive";
  AppendNumber(text, record.archive.device);
  AppendNumber(text, record.archive.inode);
  AppendNumber(text, static_cast<std::uint64_t>(record.archiveLength));
  text += "\ncopy";
  AppendNumber(text, record.copy.device);
  AppendNumber(text, record.copy.inode);
  text += "\nread";
  AppendNumber(text, record.original.device);
  AppendNumber(text, record.original.inode);
  AppendNumber(text, static_cast<std::uint64_t>(record.original.size));
  AppendNumber(text, static_cast<std::uint64_t>(record.original.modified));
  text += "\nsplit";
  AppendNumber(text, record.today);
  AppendNumber(text, record.usDate ? 1 : 0);
  AppendPath(text, record.separator);
  text += "\nnews";
  AppendPath(text, record.newsFile);
  text += "\ncopy-file";
  AppendPath(text, record.copyFile);
  text += "\nend\n";
  return text;
}

namespace {

// What a journal's text is, read into `record`.
enum class JournalText {
  kWhole,
  // Every byte as a journal's, but it ends too soon: a power cut while it
  // was written, before the archive grew at all.
  kCutShort,
  kNoJournal,
};
JournalText ParseJournal(std::string_view text, JournalRecord& record) {
  record = JournalRecord{};
  JournalReader reader(text);
  bool whole = false;
  if (text.substr(0, kFirstLineVersion1.size()) == kFirstLineVersion1) {
    record.version = 1;
    whole = reader.word(kFirstLineVersion1);
  } else {
    whole = reader.word(kFirstLine);
  }
  whole = whole && reader.word("archive") && reader.number(record.archive.device) &&
          reader.number(record.archive.inode) && reader.length(record.archiveLength) && reader.word("\ncopy") &&
          reader.number(record.copy.device) && reader.number(record.copy.inode);
  if (whole && record.version >= 2) {
    whole = reader.word("\nread") && reader.number(record.original.device) && reader.number(record.original.inode) &&
            reader.signedNumber(record.original.size) && reader.signedNumber(record.original.modified);
    record.original.exists = whole;
  }
  if (whole && record.version == 2) {
    std::uint64_t today = 0;
    std::uint64_t usDate = 0;
    whole = reader.word("\nsplit") && reader.number(today) && reader.number(usDate) && reader.path(record.separator) &&
            today <= kNoDateKey && usDate <= 1;
    record.today = static_cast<DateKey>(today);
    record.usDate = usDate == 1;
  }
  whole = whole && reader.word("\nnews") && reader.path(record.newsFile) && reader.word("\ncopy-file") &&
          reader.path(record.copyFile) && reader.word("\nend\n");
  if (!whole) return reader.ranOut() ? JournalText::kCutShort : JournalText::kNoJournal;
  record.archive.exists = record.copy.exists = true;
  return reader.atEnd() ? JournalText::kWhole : JournalText::kNoJournal;
}

}  // namespace

JournalName LocateJournal(std::string_view name, std::string_view archiveName) {
  JournalName journal;
  journal.name.assign(name, kMaxFileNameLength);
  // The entry of the name whatever its case, else the name a new one gets.
  journal.error = ResolveHostPath(journal.name.view(), PathIntent::kCreate, journal.hostPath);
  std::string archive;
  std::string target;
  if (journal.error ||
      ResolveHostPath(BoundedText(archiveName, kMaxFileNameLength).view(), PathIntent::kCreate, archive) ||
      FollowTrustedLinks(archive, target) || target == archive)
    return journal;
  // Beside the file the archive's link leads to (an untrusted link stops the
  // run as the archive is opened).
  std::string step = LastStep(target);
  std::string journalStep = step.substr(0, step.find('.')) + std::string(kJournalExtension);
  if (SameNameIgnoringCase(journalStep, step)) journalStep = step + std::string(kJournalExtension);
  std::string directory = ParentDirectory(target);
  if (FindEntryIgnoringCase(directory, journalStep, journal.hostPath))
    journal.hostPath = JoinHostPath(directory, NewFileName(journalStep));
  journal.name.assign(journal.hostPath, kMaxFileNameLength);
  return journal;
}

bool JournalExists(const JournalName& journal) { return !journal.error && VersionAt(journal.hostPath).exists; }

void WriteJournal(const JournalName& journal, const JournalRecord& record) {
  if (journal.error) FailIo(journal.error, io_site::kJournalWrite, journal.name);
  // Set first, so that an ending in the middle of the writing removes it too.
  SetGrowthJournal(journal.hostPath, journal.name.view());
  if (Failure error = CreateNewHostFile(journal.hostPath, FormatJournal(record))) {
    DropGrowthJournal();
    FailIo(error, io_site::kJournalWrite, journal.name);
  }
  StartGrowth();
}

namespace {

// The recovery reads the news file as maintenance does.
constexpr NewsReadSites kRecoverySites{io_site::kMaintenanceOpen, io_site::kMaintenanceRead, io_site::kMaintenanceEnd};

// An earlier run's journal, looked at with the archive it names open.
struct Recovery {
  Console& console;
  const JournalName& journal;
  TextFile& archive;
  JournalRecord record;
};

// The copy the journal names is removed only when it is what a run makes: a
// file named like a maintained copy (NAME.TMP) in the news file's directory,
// the very file the run made (by its identity), not a link.
bool IsMaintainedCopy(const JournalRecord& record) {
  const std::string& copy = record.copyFile;
  std::string step = LastStep(copy);
  std::size_t stem = step.size() < 4 ? 0 : step.size() - 4;
  bool named = stem > 0 && stem <= 8 && step.find('.') == stem && SameNameIgnoringCase(step.substr(stem), ".TMP");
  FileIdentity directory = IdentityOfHostPath(ParentDirectory(copy));
  return named && directory.exists && directory == IdentityOfHostPath(ParentDirectory(record.newsFile)) &&
         !SameNameIgnoringCase(step, LastStep(record.newsFile));
}

// Removes the copy the journal names, once Recover has found it to be a
// maintained copy, when it is still the file the run made.
void RemoveCopy(const Recovery& recovery) {
  const JournalRecord& record = recovery.record;
  FileVersion copy = VersionAt(record.copyFile);
  if (!copy.exists || FileIdentity{copy.device, copy.inode, true} != record.copy) return;
  if (Failure error = TryRemoveHostFile(record.copyFile)) FailIo(error, io_site::kJournalRemove, recovery.journal.name);
}

void RemoveJournal(const JournalName& journal) {
  Failure error = TryRemoveHostFile(journal.hostPath);
  if (!error) error = SyncDirectoryOf(journal.hostPath);
  if (error) FailIo(error, io_site::kJournalRemove, journal.name);
}

// Nothing is cut: the journal goes aside, named in a line that says why and
// what that means for the items the stopped run had archived.
void SetAside(const Recovery& recovery, const std::string& why, const std::string& outcome) {
  std::string aside;
  if (Failure error = SetAsideHostFile(recovery.journal.hostPath, aside))
    FailIo(error, io_site::kJournalSetAside, recovery.journal.name);
  std::string text = why + ": " + outcome + "; the journal is set aside as " + LastStep(aside);
  ConsoleWriteDiagnostic(recovery.console, ProgramMessage(text));
}

std::string NothingCut(const Recovery& recovery) {
  return "nothing was cut from the archive " + recovery.archive.name.str();
}

std::string JournalSays(const Recovery& recovery, std::string_view what) {
  return "the maintenance journal " + recovery.journal.name.str() + " of a run that was stopped " + std::string(what);
}

// True when the archive's length `length` recorded in the journal is a place
// to cut at: within the archive, at its start or right after a line end.
bool IsLineEndOfArchive(const TextFile& archive, std::int64_t length, std::int64_t archiveLength) {
  if (length > archiveLength) return false;
  if (length == 0) return true;
  std::string last;
  return !ReadRangeOf(archive.fd, length - 1, 1, last) && (last == "\n" || last == "\r");
}

// The archive's bytes after the recorded length, read a part at a time and
// compared with the expired items of the split, which sees them as the
// destination of a run's (news_split.h): the tail is the run's when the
// comparison meets no other byte before the archive's end.
struct TailCheck {
  const TextFile& archive;
  std::string_view newsName;
  std::int64_t at;     // the archive's next byte to compare
  std::int64_t end;    // the archive's length
  std::string part{};  // the archive's bytes from partStart
  std::int64_t partStart = 0;
  std::string line{};  // a long line's bytes from the news file
  bool current = false;
  bool differs = false;

  // Compares the next bytes of the stream with the archive's.
  void expect(std::string_view bytes) {
    while (!bytes.empty() && !stopped()) {
      std::int64_t inPart = at - partStart;
      if (inPart < 0 || inPart >= static_cast<std::int64_t>(part.size())) {
        std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kReadPart));
        // The run ends, the journal kept for the next, when the archive
        // cannot be read.
        if (ReadRangeOf(archive.fd, at, want, part) || part.empty())
          FailIo(kDiskReadError, io_site::kJournalRead, archive.name);
        partStart = at;
        inPart = 0;
      }
      std::size_t n = std::min(bytes.size(), part.size() - static_cast<std::size_t>(inPart));
      std::string_view have = std::string_view(part).substr(static_cast<std::size_t>(inPart), n);
      if (have != bytes.substr(0, n)) {
        // `at` stops at the first byte that differs, where a tail of zeros
        // may begin.
        at += static_cast<std::int64_t>(std::mismatch(have.begin(), have.end(), bytes.begin()).first - have.begin());
        differs = true;
        return;
      }
      at += static_cast<std::int64_t>(n);
      bytes.remove_prefix(n);
    }
  }
  void startItem(bool isCurrent) { current = isCurrent; }
  void copyLine(NewsReader& news, const BoundedText& text, FileOffset start, std::size_t length) {
    if (current) return;
    if (length == text.size()) {
      expect(text.view());
    } else {
      for (std::size_t done = 0; done < length && !stopped();) {
        std::size_t want = std::min(length - done, kReadPart);
        if (Failure error = news.readBytes(start + static_cast<FileOffset>(done), want, line))
          FailIo(error, io_site::kMaintenanceRead, newsName);
        if (line.empty()) FailIo(kDiskReadError, io_site::kMaintenanceRead, newsName);
        expect(line);
        done += line.size();
      }
    }
    expect("\r\n");
  }
  void readLineCopying(NewsReader& news, BoundedText& text, std::size_t bound) {
    FileOffset start = news.position();
    std::size_t length = news.readLine(text, bound);
    copyLine(news, text, start, length);
  }
  bool stopped() const { return differs || at >= end; }
};

// True when the archive from `at` to its end holds nothing but zero bytes:
// what a file system may show after a power cut where the data of an append
// never reached the disk. No item has a byte of them.
bool OnlyZerosFrom(const TextFile& archive, std::int64_t at, std::int64_t end) {
  std::string part;
  while (at < end) {
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kReadPart));
    if (ReadRangeOf(archive.fd, at, want, part) || part.empty())
      FailIo(kDiskReadError, io_site::kJournalRead, archive.name);
    if (part.find_first_not_of('\0') != std::string::npos) return false;
    at += static_cast<std::int64_t>(part.size());
  }
  return true;
}

// True when the archive's bytes after the recorded length are what the run
// was appending: all of it, or its first part (cut anywhere, as a run stopped
// while it appended leaves it), then nothing, or nothing but the zeros a
// file system leaves where an append's data never came. The news file is split
// again as the journal says the run split it, read by the host path it names
// and checked to be still the file the run read.
bool HoldsOnlyTheRunsItems(Recovery& recovery, std::int64_t archiveLength) {
  const JournalRecord& record = recovery.record;
  NewsReader news(record.separator);
  // A news file that cannot be read ends the run, the journal kept for the
  // next.
  if (Failure error = news.tryOpenHostPass(record.newsFile, kRecoverySites))
    FailIo(error, io_site::kMaintenanceOpen, record.newsFile);
  if (news.version() != record.original) {
    news.close(io_site::kMaintenanceClose);
    return false;
  }
  TailCheck check{
      .archive = recovery.archive, .newsName = record.newsFile, .at = record.archiveLength, .end = archiveLength};
  SplitNewsItems(news, SplitRules{record.today, record.usDate, record.separator}, check);
  news.close(io_site::kMaintenanceClose);
  return check.at == archiveLength || OnlyZerosFrom(recovery.archive, check.at, archiveLength);
}

// The decision, once the journal is known to be this program's, whole and
// about this archive.
void Recover(Recovery& recovery) {
  const JournalRecord& record = recovery.record;
  TextFile& archive = recovery.archive;
  std::int64_t archiveLength = LengthOfOpenFile(archive);
  if (archiveLength < 0) FailIo(kDiskReadError, io_site::kJournalRead, recovery.journal.name);
  if (!IsLineEndOfArchive(archive, record.archiveLength, archiveLength)) {
    SetAside(recovery,
             JournalSays(recovery, "records a length of the archive (" + std::to_string(record.archiveLength) +
                                       " bytes) at which none of its lines ends"),
             NothingCut(recovery));
    return;
  }
  if (!IsMaintainedCopy(record)) {
    SetAside(recovery,
             JournalSays(recovery, "names " + record.copyFile + " as its copy, which is no maintained copy beside " +
                                       "the news file " + record.newsFile),
             NothingCut(recovery));
    return;
  }
  // The copy took the news file's place: the work was done.
  if (IdentityOfHostPath(record.newsFile) == record.copy) {
    RemoveJournal(recovery.journal);
    return;
  }
  // Nothing of the run's is left in the archive: its growth was undone, or
  // never came.
  if (archiveLength == record.archiveLength) {
    RemoveCopy(recovery);
    RemoveJournal(recovery.journal);
    return;
  }
  const std::string kept = "the archive " + archive.name.str() +
                           " keeps the items that run archived, and some of them " + "may be in both files";
  if (record.version == 1) {
    RemoveCopy(recovery);
    SetAside(recovery,
             JournalSays(recovery, "was written by an earlier version, which did not record the news file it read"),
             kept);
    return;
  }
  if (VersionAt(record.newsFile) != record.original) {
    RemoveCopy(recovery);
    SetAside(recovery,
             "a run that was stopped had archived items of the news file " + record.newsFile +
                 ", which has been saved or removed since",
             kept);
    return;
  }
  // The news file is the one that run read: what the run was appending
  // follows from it and the journal.
  std::string_view doubt;
  if (NamesOfOpenFile(archive) > 1) {
    // A run through another name in another directory (a hard link) looks
    // for its journal beside that name, and may have appended since: were
    // its news file to read as this one does, its items would be the very
    // bytes this run's were.
    doubt = " has other names, through which more may have been added since";
  } else if (!HoldsOnlyTheRunsItems(recovery, archiveLength)) {
    doubt = " holds after that run's start other bytes than the items that run was archiving";
  }
  if (!doubt.empty()) {
    RemoveCopy(recovery);
    SetAside(recovery,
             "a run that was stopped had archived items of the news file " + record.newsFile + ", but the archive " +
                 archive.name.str() + std::string(doubt),
             "it is kept as it is, and some items may be in both files");
    return;
  }
  if (Failure error = TryCutBack(archive, record.archiveLength)) FailIo(error, io_site::kJournalUndo, archive.name);
  RemoveCopy(recovery);
  RemoveJournal(recovery.journal);
}

}  // namespace

void RecoverEarlierRun(Console& console, const JournalName& journal, TextFile& archive) {
  if (journal.error) FailIo(journal.error, io_site::kJournalRead, journal.name);
  Recovery recovery{console, journal, archive, {}};
  std::string text;
  bool ours = false;
  Failure read = ReadOwnFile(journal.hostPath, text, kJournalLimit, ours);
  if (read.cause == Cause::kNoSuchFile) return;
  if (read.cause == Cause::kTooManyLinks || read.cause == Cause::kNotRegularFile) {
    // A link or something else that is no file of this program's: removed,
    // never followed.
    if (Failure error = TryRemoveHostFile(journal.hostPath)) FailIo(error, io_site::kJournalRemove, journal.name);
    return;
  }
  if (read.cause == Cause::kFileTooLarge) {
    SetAside(recovery, JournalSays(recovery, "is larger than any journal"), NothingCut(recovery));
    return;
  }
  if (read) FailIo(read, io_site::kJournalRead, journal.name);
  if (!ours) FailIo(FailWith(kAccessDenied, Cause::kForeignJournal), io_site::kJournalRead, journal.name);

  switch (ParseJournal(text, recovery.record)) {
    case JournalText::kCutShort:
      // Written before the archive grew at all.
      RemoveJournal(journal);
      return;
    case JournalText::kNoJournal:
      SetAside(recovery, JournalSays(recovery, "is not a journal as this program writes one"), NothingCut(recovery));
      return;
    case JournalText::kWhole:
      break;
  }
  // A journal of another archive (the sysop moved the archive since) is no
  // guide to this one.
  if (recovery.record.archive != IdentityOfOpenFile(archive)) {
    SetAside(recovery, JournalSays(recovery, "is about another archive than " + archive.name.str()),
             NothingCut(recovery));
    return;
  }
  Recover(recovery);
}

}  // namespace bulletix
