// The maintenance journal. Before the first expired item is appended to the
// .OLD archive, a small file beside the archive (NEWS.JNL) records on the
// disk what the archive was, which news file the run read (its identity, size
// and time), how it splits that file (its today, date layout and separator)
// and which file is to take its place. Every ending of the run removes it
// (rollback.h); only a run killed outright, or a power cut, leaves it, and the
// next run that takes the archive's lock brings the board back first.
//
// The journal is a claim, and the disk is checked against it: the archive is
// cut back only when the news file is still the one the run read and the
// archive's bytes after the recorded length are the run's own, which the
// recovery derives again by splitting that news file as the run did: all of
// them, or the first part of them where the run was stopped while it
// appended. When the news file is the copy the work was done; in every other
// case nothing is cut (an item in both files can be mended, a lost one
// cannot), the journal is set aside beside itself, and the run says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_ops.h"
#include "files/replacement.h"
#include "files/text_file.h"
#include "news/date_key.h"
#include "runtime/console.h"

namespace bulletix {

struct JournalRecord {
  FileIdentity archive;
  std::int64_t archiveLength = 0;  // what the archive held before the run
  FileIdentity copy;               // the maintained copy, which becomes the news file
  std::string newsFile;            // host path of the news file the copy replaces
  std::string copyFile;            // host path of the copy meanwhile
  FileVersion original;            // the news file as the run read it
  // How the run split it: its today, USEUSDATE and SEPARATOR, so that the
  // bytes it was appending to the archive can be derived again.
  DateKey today = kNoDateKey;
  bool usDate = false;
  std::string separator;
  // 1 for a journal of the earlier version, which records neither
  // `original` nor the split.
  int version = 2;
};

// The journal's name and the host file it stands for, found once for the
// run; `error` is the DOS code when the name leads nowhere a file can be. It
// is `name` beside the news file, unless the archive `archiveName` is a link
// to a file elsewhere: then it is beside that file, named like it with the
// extension .JNL, so that every board sharing the archive finds it.
struct JournalName {
  BoundedText name;
  std::string hostPath;
  Failure error;
};
JournalName LocateJournal(std::string_view name, std::string_view archiveName);

// True when something stands at the journal's name.
bool JournalExists(const JournalName& journal);

// Writes the journal to the disk, to be removed by whatever ends the run; a
// failure ends the run.
void WriteJournal(const JournalName& journal, const JournalRecord& record);

// Finishes the work of an earlier run that left the journal, with `archive`
// open and locked. A journal that another user owns ends the run (5): it
// cannot be trusted, and nothing is changed.
void RecoverEarlierRun(Console& console, const JournalName& journal, TextFile& archive);

}  // namespace bulletix
