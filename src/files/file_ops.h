// Whole-file operations: the length of a file, its identity, erasing one,
// and the lock of maintenance. The replacement of a file is replacement.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/io_sites.h"
#include "files/replacement.h"
#include "files/text_file.h"

namespace bulletix {

struct FileLength {
  std::int64_t bytes = 0;
  Failure error;  // 2 or 3 when there is no such file, 5 when it is no regular file
};

// The length of the named file, from its status (so a read-only file is
// measured like any other). A link is followed; one that leads nowhere is no
// file (2).
FileLength TryFileLength(std::string_view name);

// Which file a name leads to, so that two names, a file before and after a
// rename, or a journal's record and the disk can be compared.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool exists = false;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity IdentityOfOpenFile(const TextFile& file);
// The length of an open file as it stands (what it holds on the disk and in
// the system's cache, not what waits in its buffer); -1 when it cannot be had.
std::int64_t LengthOfOpenFile(const TextFile& file);
// How many names (hard links) an open file has; 0 when it cannot be had.
std::uint64_t NamesOfOpenFile(const TextFile& file);
// The file a DOS name leads to (links followed); exists is false when none.
FileIdentity IdentityOfName(std::string_view name);
// The file a replacement plan goes over.
inline FileIdentity IdentityOfTarget(const ReplacementPlan& plan) {
  return {plan.old.device, plan.old.inode, plan.old.exists};
}
// The file a host path leads to (links followed); exists is false when none.
FileIdentity IdentityOfHostPath(const std::string& hostPath);

// True when a host path leads to a directory (links followed).
bool IsDirectory(const std::string& hostPath);
// True when this process may write in the host directory `directory`; when
// not, false with the refusal in `refusal`.
bool MayWriteIn(const std::string& directory, Failure& refusal);

// How many names (hard links) the file a DOS name leads to has, links
// followed; 0 when it leads to no regular file.
unsigned LinkCountOfName(std::string_view name);

// True when both names lead to one existing file (the same entry, whatever
// the case of the names, or two links to it). A name that leads nowhere is no
// file, so the answer is then false; opening it reports why.
bool AreSameFile(std::string_view nameA, std::string_view nameB);

// Erases the file a name leads to, or ends the run with the failure at
// `site`. A trusted link is followed and stays; an untrusted one is access
// denied (5); a name that leads nowhere is done.
void EraseFile(std::string_view name, IoSite site);
// Erases the file a name leads to only if it is empty at the moment of the
// erase: it is renamed aside, looked at and removed, or put back when it
// holds something (an editor saved it meanwhile) or cannot be removed (a
// read-only file on Windows: 5). Links as for EraseFile.
Failure TryEraseIfEmpty(std::string_view name);
// Puts back a file that an erase left aside when the run was killed: an
// empty one goes (or, when it cannot, goes back), another one goes back where
// its name is free again, and one whose name has been taken since is left for
// the sysop (the answer is then false).
bool RestoreFileSetAside(std::string_view name);

// Cuts `file` (open for writing) back to `length` when it is longer, and
// writes the cut to the disk.
Failure TryCutBack(TextFile& file, off_t length);

// Takes the lock that keeps maintenance runs of the news file whose archive
// is `archive` apart, waiting for it at most `waitMilliseconds`. Returns 0, 5
// when another run (or the process the system names) held it all that time,
// or the error of the lock. It is on a lock file beside the file the
// archive's name leads to, named like it with a "." in front and ".lock"
// after (.news.old.lock), which only the archive's writers can open, made
// when missing and removed at the end of the run (rollback.h keeps the lock
// until then); on Windows on the archive itself.
Failure LockForMaintenance(TextFile& archive, int waitMilliseconds);
// True when the file's host path still leads to the open file.
bool StillNamedBy(const TextFile& file);

}  // namespace bulletix
