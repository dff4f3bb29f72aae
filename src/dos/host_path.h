// Turns a DOS path text into the host path of the file it names. Every step is
// matched without regard to case, as DOS does: the entry of exactly that name
// if there is one, else the first entry (in byte order of names) that equals
// it ignoring the case of a to z.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drives.h"

namespace bulletix {

// A DOS name the run has found on the disk, and the host path it names.
struct ResolvedName {
  std::string dosText;
  std::string hostPath;
};

// The names in a host directory, as the run listed it and has changed it
// since.
struct DirectoryListing {
  std::string directory;
  std::vector<std::string> names;
};

// What a run keeps of the names it has looked up. Outside a run nothing is
// kept: every lookup reads the drives and the directories afresh.
struct NameCaches {
  // Read once, when the run begins: every DOS name is resolved against it.
  DriveTable drives;
  // Each DOS name is looked up once: the names found so far. A name that was
  // missing is looked up again when next used, since the run may create it.
  std::vector<ResolvedName> resolvedNames;
  // Each directory is listed once for the names looked up in it without
  // regard to case, found or not; the run's own making, renaming and removing
  // of names keeps the listing right (NoteNameMade and the others below).
  std::vector<DirectoryListing> listings;
};

enum class PathIntent {
  kExisting,  // the file must exist: a missing one is error 2
  kCreate,    // a missing file gets a new name, its last step in lower case
};

// Returns 0 and the host path, or the DOS error: 2 when the last step is
// missing (kExisting), 3 when a directory on the way is missing, the drive does
// not exist, or the text cannot name a file. An empty text names no file (2).
Failure ResolveHostPath(std::string_view dosText, PathIntent intent, std::string& hostPath);

// The host directory that the file a DOS text names is in, or would be made
// in: 0 and the directory, or the DOS error of the path. 3 says that no file
// can be there: the drive does not exist (the cause then says "no such
// drive"), or a directory on the way is missing or is no directory ("no such
// directory").
Failure FindHostDirectoryOf(std::string_view dosText, std::string& hostDirectory);

// The name a new file gets: lower case, unless BULLETIX_NAME_CASE=upper keeps
// the program's own spelling.
std::string NewFileName(std::string_view step);

// The directory part of a host path ("." for a bare name) and its last step.
std::string ParentDirectory(const std::string& hostPath);
std::string LastStep(const std::string& hostPath);

// `name` in the host directory `directory`: the two joined by one "/".
std::string JoinHostPath(const std::string& directory, std::string_view name);

// The host path as a word of a command line a sysop can paste into the
// host's shell: as it is when the shell leaves it whole, else quoted ('...'
// for a POSIX shell, "..." on Windows).
std::string ShellWord(std::string_view hostPath);

// Finds `name` in the host directory `directory` as every step of a path is
// found: 0 and the entry's host path in `found`, kFileNotFound when there is
// no such entry, or the DOS error of a directory that cannot be searched.
Failure FindEntryIgnoringCase(const std::string& directory, std::string_view name, std::string& found);

// The run's listings of directories (NameCaches::listings) follow its own
// changes: a name made at a host path (created, or renamed to), a name gone
// (removed, or renamed away). The listing of the directory the path names is
// changed so; every other listing is dropped, to be read again when needed,
// as the same directory may be listed under another path (through a link).
// Outside a run nothing is kept.
void NoteNameMade(const std::string& hostPath);
void NoteNameGone(const std::string& hostPath);
void NoteNameMoved(const std::string& from, const std::string& to);

// Writes the directory of `hostPath` to the disk: nothing, or the failure (a
// file system that cannot sync a directory has none).
Failure SyncDirectoryOf(const std::string& hostPath);

}  // namespace bulletix
