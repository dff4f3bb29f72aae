// The replacement of a host file: the new file is written under a temporary
// name beside its target, given the target's mode, owner and group, written
// to the disk and renamed into the target's place, so that no reader ever
// finds it half written; any ending before that removes the temporary (its
// slot is the roll-back's, rollback.h). The plan and its checks, the making
// of the temporary (with the clearing of a leftover and the wait for another
// run's), the owner and mode, the rename or the swap into place, and the
// removal of a temporary made are here; the text files (text_file.h) and the
// whole files (whole_file.h) write through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "os/os_types.h"

namespace bulletix {

// Which file stands at a name, and how it was when it was looked at: enough
// to tell whether it was replaced or written since.
struct FileVersion {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};
// The version of what stands at a host path (no link followed), and of a
// file whose status is at hand.
FileVersion VersionAt(const std::string& hostPath);
FileVersion VersionOf(const os::FileStatus& info);

// A file written under a temporary name beside it and renamed into its place
// when it is complete: no reader ever finds it half written, and a run that
// stops first leaves the old file whole.
struct ReplacementPlan {
  std::string target;     // host path of the file replaced; it may not exist yet
  std::string temporary;  // host path written meanwhile, in the target's directory
  FileVersion old;        // the target as it was planned
  // The target's, which the new file keeps.
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Plans writing the named file by replacement: the file a write to the name
// reaches (trusted links followed, 5 for an untrusted one or for anything but
// a regular file) and, beside it, the temporary named like it with a "." in
// front and ".tmp" after (.news.ans.tmp).
Failure PlanReplacement(std::string_view name, ReplacementPlan& plan);
// The same, but written under the name `temporaryName` (the news file's
// .TMP copy), in the directory of the file the name reaches: a news file
// that is a link to another directory gets its copy there, under that name.
Failure PlanReplacementVia(std::string_view name, std::string_view temporaryName, ReplacementPlan& plan);
// A read-only file is not replaced (5), as it could not be rewritten, nor one
// in a directory where no temporary can be made: for the bulletins. (A
// read-only news file is maintained like any other.)
Failure CheckTargetWritable(const ReplacementPlan& plan);

// The temporary a file is written under before it takes the place of
// `target`: beside it, named like it with a "." in front and ".tmp" after.
std::string TemporaryBeside(const std::string& target);

// Gives the new file `fd` the owner and group of the file it replaces where
// this user may (no error when not), then its mode; nothing or the failure of
// the mode.
Failure TakeOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode);

// How long a temporary file that another run is writing is waited for.
inline constexpr int kTemporaryWaitMilliseconds = 60 * 1000;

// Creates the temporary file `hostPath` for writing (new, exclusively, with
// no link followed) and locks it as this run's. What is already at that name
// is a temporary a killed run left, something planted, or the temporary of
// another run that writes the same file: the first two are removed (a link
// itself, never what it points to), the last is waited for, at most
// kTemporaryWaitMilliseconds, before the answer is 5. With the `slot` of the
// name registered for the run's endings (rollback.h), the file is marked the
// run's own in the step that makes it, and never before: an ending removes
// it from that moment on, and never removes what another run has there.
Failure CreateTemporaryFile(const std::string& hostPath, int& fd, int slot = -1);
// CreateTemporaryFile with the name registered for the run's endings first
// (its `slot`), so that a stop removes the file from the moment it exists; on
// a failure nothing is made and the slot is free again.
Failure CreateRegisteredTemporary(const std::string& hostPath, int& fd, int& slot);

// CreateTemporaryFile for the replacement of a file: when the file replaced
// exists (`replacesOne`), the temporary takes its `owner` and `group` where
// this user may set them, and its `mode`. What was made goes on any failure,
// and its slot stays registered, not made, for the ending.
Failure MakeReplacementTemporary(const std::string& hostPath, int slot, bool replacesOne, uid_t owner, gid_t group,
                                 mode_t mode, int& fd);

// Removes a file this run has just made, whatever else fails (no fault is
// injected into it), and takes its name out of the run's directory listing
// (host_path.h).
void RemoveJustMade(const std::string& hostPath);
// Removes a temporary this run made, and its slot with it, in one step for
// the stop signals: a stop never finds the name free again and still the
// run's, when another run may have made its own file there.
void RemoveMadeTemporary(int slot, const std::string& hostPath);
// Renames a temporary this run made over `target` and lets go of its slot, in
// one step for the stop signals, for the same reason: nothing, or the failure
// of the rename (the temporary is then still the run's).
Failure PutTemporaryInPlace(int slot, const std::string& temporary, const std::string& target);
// Puts the temporary `fd` (at `temporary`, of `slot`) in the place of
// `target` durably, for the news file: it is written to the disk, then
// swapped with the target in one step (where the file system can) while stop
// signals wait, which commits the run's growth of the archive (rollback.h);
// when the file swapped out is not the `planned` one (an editor saved the
// news file meanwhile), it is swapped back. `inPlace` says whether the new
// file is in place; when it is, what was swapped out goes now (or with the
// run), and when not, the temporary goes as the run ends.  A target `planned`
// missing is put in place only while it is still missing.
Failure SwapTemporaryInPlace(int fd, int slot, const std::string& temporary, const std::string& target,
                             const FileVersion& planned, bool& inPlace);

}  // namespace bulletix
