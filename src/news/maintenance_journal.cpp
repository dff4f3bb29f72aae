#include "news/maintenance_journal.h"

#include <cerrno>
#include <charconv>

#include "platform/dos_error.h"
#include "platform/host_path.h"
#include "platform/open_file.h"
#include "platform/rollback.h"
#include "platform/run_end.h"
#include "platform/whole_file.h"

namespace bulletix {

namespace {

constexpr std::string_view kFirstLine = "bulletix maintenance journal 1\n";
constexpr std::size_t kJournalLimit = 64 * 1024;

void AppendNumber(std::string& text, std::uint64_t number) {
  text += ' ';
  text += std::to_string(number);
}

// Reads the journal's fields in order; any mismatch makes the whole text no journal.
class JournalReader {
 public:
  explicit JournalReader(std::string_view text) : rest_(text) {}

  bool word(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  bool number(std::uint64_t& value) {
    if (!word(" ")) return false;
    auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc() || end == rest_.data()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }
  // A path with its length in front, so that any byte may be in it.
  bool path(std::string& value) {
    std::uint64_t length = 0;
    if (!number(length) || !word(" ") || length > rest_.size()) return false;
    value.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return true;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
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
  text += "\nnews";
  AppendNumber(text, record.newsFile.size());
  text += ' ' + record.newsFile + "\ncopy-file";
  AppendNumber(text, record.copyFile.size());
  text += ' ' + record.copyFile + "\nend\n";
  return text;
}

bool ParseJournal(std::string_view text, JournalRecord& record) {
  JournalReader reader(text);
  std::uint64_t length = 0;
  bool whole = reader.word(kFirstLine) && reader.word("archive") && reader.number(record.archive.device) &&
               reader.number(record.archive.inode) && reader.number(length) && reader.word("\ncopy") &&
               reader.number(record.copy.device) && reader.number(record.copy.inode) && reader.word("\nnews") &&
               reader.path(record.newsFile) && reader.word("\ncopy-file") && reader.path(record.copyFile) &&
               reader.word("\nend\n") && reader.atEnd();
  record.archive.exists = record.copy.exists = whole;
  record.archiveLength = static_cast<std::int64_t>(length);
  return whole && length <= static_cast<std::uint64_t>(INT64_MAX);
}

JournalName LocateJournal(std::string_view name) {
  JournalName journal;
  journal.name.assign(name, kMaxFileNameLength);
  // The entry of the name whatever its case, else the name a new one gets.
  journal.error = ResolveHostPath(journal.name.view(), PathIntent::kCreate, journal.hostPath);
  return journal;
}

bool JournalExists(const JournalName& journal) { return journal.error == kDosOk && VersionAt(journal.hostPath).exists; }

void WriteJournal(const JournalName& journal, const JournalRecord& record) {
  if (journal.error != kDosOk) FailIo(journal.error, io_site::kJournalWrite, journal.name);
  // Set first, so that an ending in the middle of the writing removes it too.
  SetGrowthJournal(journal.hostPath);
  if (int err = CreateNewHostFile(journal.hostPath, FormatJournal(record)); err != 0)
    FailIo(DosErrorFromErrno(err, HostCallKind::kWrite), io_site::kJournalWrite, journal.name);
  StartGrowth();
}

void RecoverEarlierRun(const JournalName& journal, TextFile& archive) {
  if (journal.error != kDosOk) FailIo(journal.error, io_site::kJournalRead, journal.name);
  const std::string& hostPath = journal.hostPath;
  const BoundedText& journalName = journal.name;
  std::string text;
  bool ours = false;
  int err = ReadOwnFile(hostPath, text, kJournalLimit, ours);
  if (err == ENOENT) return;
  if (err == ELOOP || err == kCauseNotRegularFile) {
    // A link or something else that is no file of this program's: removed,
    // never followed.
    if (int error = TryRemoveHostFile(hostPath); error != kDosOk) FailIo(error, io_site::kJournalRemove, journalName);
    return;
  }
  if (err != 0) {
    int code = err == EISDIR ? FailWithCause(kAccessDenied, EISDIR) : DosErrorFromErrno(err, HostCallKind::kRead);
    FailIo(code, io_site::kJournalRead, journalName);
  }
  if (!ours) FailIo(FailWithCause(kAccessDenied, kCauseForeignJournal), io_site::kJournalRead, journalName);

  JournalRecord record;
  // A journal of another archive (the sysop moved the archive since) is no
  // guide to this one; a journal cut short was written before the archive
  // grew at all.
  if (ParseJournal(text, record) && record.archive == IdentityOfOpenFile(archive)) {
    bool replaced = IdentityOfHostPath(record.newsFile) == record.copy;
    if (!replaced) {
      if (int error = TryCutBack(archive, record.archiveLength); error != kDosOk)
        FailIo(error, io_site::kJournalUndo, archive.name);
      if (IdentityOfHostPath(record.copyFile) == record.copy) {
        if (int error = TryRemoveHostFile(record.copyFile); error != kDosOk)
          FailIo(error, io_site::kJournalRemove, journalName);
      }
    }
  }
  if (int error = TryRemoveHostFile(hostPath); error != kDosOk) FailIo(error, io_site::kJournalRemove, journalName);
}

}  // namespace bulletix
