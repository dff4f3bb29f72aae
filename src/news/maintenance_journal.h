// The maintenance journal. Before the first expired item is appended to the
// .OLD archive, a small file beside it (NEWS.JNL) records on the disk what
// the archive was and which file is to take the news file's place. Every
// ending of the run removes it (rollback.h); only a run killed outright, or a
// power cut, leaves it, and the next run with maintenance then brings the
// board back first: it cuts the archive back when the news file was not
// replaced yet, and only removes the record when it was. So after a crash at
// any point every item is once in the news file or the archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_ops.h"
#include "platform/text_file.h"

namespace bulletix {

struct JournalRecord {
  FileIdentity archive;
  std::int64_t archiveLength = 0;  // what the archive held before the run
  FileIdentity copy;               // the maintained copy, which becomes the news file
  std::string newsFile;            // host path of the news file the copy replaces
  std::string copyFile;            // host path of the copy meanwhile
};

std::string FormatJournal(const JournalRecord& record);
// False for a text that is no whole journal (one cut short by a power cut
// before it reached the disk, which no growth of the archive follows).
bool ParseJournal(std::string_view text, JournalRecord& record);

// The journal's DOS name and the host file it stands for, found once for the
// run; `error` is the DOS code when the name leads nowhere a file can be.
struct JournalName {
  BoundedText name;
  std::string hostPath;
  int error = 0;
};
JournalName LocateJournal(std::string_view name);

// True when something stands at the journal's name.
bool JournalExists(const JournalName& journal);

// Writes the journal to the disk, to be removed by whatever ends the run; a
// failure ends the run.
void WriteJournal(const JournalName& journal, const JournalRecord& record);

// Finishes the work of an earlier run that left the journal, with `archive`
// open and locked. A journal that another user owns ends the run (5): it
// cannot be trusted, and nothing is changed.
void RecoverEarlierRun(const JournalName& journal, TextFile& archive);

}  // namespace bulletix
