// What a run that stops before its work is committed must undo, kept where a
// signal handler can reach it.
//
// The .OLD archive gets this run's expired items only if the maintained news
// file really replaces the old one. The archive's descriptor, and with it the
// lock that keeps maintenance runs of one news file apart, is kept until the
// run ends; any ending before the commit (a runtime error, an orderly stop, a
// stop signal) cuts the archive back to the length it had, and only then
// removes the maintenance journal that records that length for the case of a
// run that is killed outright or loses its power.
//
// Files the run writes under a temporary name (the bulletins, the maintained
// copy) are removed by every ending that comes before they are put in place.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "os/os_types.h"

namespace bulletix {

// Keeps a descriptor of the (locked) archive, open at `archiveFd`, until the run ends, so that its
// lock outlives the archive's own close; the DOS error code when it cannot.
Failure KeepArchiveUntilTheEnd(int archiveFd, std::string_view name);
// Keeps the descriptor `fd` that holds the lock keeping maintenance runs
// apart until the run ends, when the lock file `hostPath` (empty when the lock
// is on the archive itself) is removed, then let go; once per run.
void KeepMaintenanceLock(int fd, const std::string& hostPath);
// True when the run holds the lock on the lock file `hostPath` already.
bool HoldsMaintenanceLock(const std::string& hostPath);
// Removes the lock file and lets go of the lock (as the ending does).
void LetGoOfMaintenanceLock();
// From now on an ending before CommitGrowth cuts the kept archive back to
// `lengthBefore`. `newsName` is the news file being maintained, which the
// ending names when it undoes the growth.
void ArmGrowthRollback(off_t lengthBefore, std::string_view newsName);
// The journal that records the armed growth (its host path, and its name for
// the ending's words), removed as the run ends, its directory written to the
// disk after; it is set before it is written.
void SetGrowthJournal(const std::string& hostPath, std::string_view name);
// The journal could not be written, and what was made of it is gone: the
// ending has none to remove.
void DropGrowthJournal();
// The journal is on the disk: from now on the archive may grow. Before this
// it has not, and an ending leaves it as it is.
void StartGrowth();
// The news file has been replaced: the growth stays.
void CommitGrowth();
// The run says itself why its maintenance is not kept (the news file changed
// while it was read): the ending undoes the growth without a word of its own.
void SilenceGrowthUndo();
struct GrowthEnd {
  // Nothing, or the failure of a cut, which leaves the journal for the next
  // run to finish the work.
  Failure failure;
  // This run's additions to the archive were cut off, and the run has not
  // said why itself: the ending says so.
  bool undoneUnsaid = false;
  // Nothing, or the failure of the journal's removal (the next run with
  // maintenance finds it), or of the sync of its directory after it (a
  // power cut may bring it back for the next run).
  Failure journalFailure;
  bool journalRemoved = false;
};
// At every ending: cuts back a growth that was armed and not committed,
// writing the cut to the disk, removes the journal and lets go of the archive,
// then removes the lock file and lets go of the lock.
GrowthEnd EndGrowth();
// The names of the kept archive and of its news file, for the ending's words.
std::string_view KeptArchiveName();
std::string_view KeptNewsName();
std::string_view GrowthJournalName();
// EndGrowth from a signal handler.
void EndGrowthAfterSignal();

// A temporary file of the run (its host path), registered before it is made;
// returns its slot, or -1 when every slot is taken. Until SetTemporaryMade
// says the run made it, what stands at the name is not the run's: another
// run's temporary that this one waits for, or nothing yet.
int RegisterTemporary(const std::string& hostPath);
// Whether the file at the slot's name is one this run made (and has not put
// in place): only such a file is removed by an ending. Set in the step that
// makes the file, with the stop signals held (CreateTemporaryFile).
void SetTemporaryMade(int slot, bool made);
// The file has been put in place, or removed: it is no longer the run's.
void ForgetTemporary(int slot);
// Removes every temporary file this run made and still has, and frees every
// slot; safe in a signal handler and in the Windows stop handler's thread.
void RemoveTemporaries();

// The file the empty-news clean-up sets aside to look at (`name`, renamed to
// `aside`), named before the rename; false when a path is too long to keep.
// MarkSetAside says the rename is done, in the step that makes it, with the
// stop signals held; ForgetSetAside that the file is no longer aside (put
// back, or removed), in the step that ends it so.
bool NameSetAside(const std::string& aside, const std::string& name);
void MarkSetAside();
void ForgetSetAside();
// Puts a file set aside and not yet put back under its name again, unless a
// newer file has taken the name (that one is the news file now, and the one
// aside is left for the next run); safe in a signal handler and in the
// Windows stop handler's thread.
void PutBackSetAside();

}  // namespace bulletix
