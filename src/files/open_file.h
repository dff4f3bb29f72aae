// Opening host files as the program's rules want them: only regular files are
// read or written, no open ever waits on a FIFO or a device, and a symbolic
// link at any step of a path the program reads, writes, replaces or erases is
// followed only when it is trusted (FollowTrustedPath).
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "os/os_types.h"

namespace bulletix {

// Whether the last step of a path is followed when it is a link.
enum class LastStepLink {
  kFollowed,
  kKept,  // the caller opens or removes it without following a link
};

// The file `hostPath` leads to, every step of it looked at: a symbolic link
// on the way is followed only when it is trusted, that is owned by the user
// running the program, or owned by the owner of the directory it is in and
// leading to something of that owner's (a file not made yet: to a directory
// of that owner's; root's link leads anywhere, as root could write there).
// Returns 0 and `target`, the path with every link on it replaced by where it
// leads (so that what follows meets no link; it may not exist), 5 for a link
// that is not trusted, 3 for a chain of links that does not end. Within a
// run, the drive roots and the current directory are taken as the run found
// them as it began (their real paths), and only the steps below them are
// looked at: a name in the current directory costs one look.
Failure FollowTrustedPath(const std::string& hostPath, LastStepLink last, std::string& target);
// FollowTrustedPath with the last step followed: the file that writing to
// `hostPath` reaches.
Failure FollowTrustedLinks(const std::string& hostPath, std::string& target);

// The file a write to the DOS `name` reaches: its host path (resolved with
// `intent`) with trusted links followed, in `target`; 0 or the DOS error.
Failure ResolveForWriting(std::string_view name, PathIntent intent, std::string& target);

// Opens `hostPath` with the open(2) `flags` (O_NONBLOCK and O_NOCTTY are
// added) for reading: a file reached through a link that is not trusted is
// not read (5). On success stores the descriptor in `fd` and returns 0,
// otherwise returns the DOS error code (5 for anything but a regular file)
// and leaves no descriptor open.
Failure OpenHostFileForReading(const std::string& hostPath, int flags, int& fd);

// The same for writing: trusted links are followed, and the file they lead
// to is opened without following any further link. `target`, when given, gets
// the host path of the file opened.
Failure OpenHostFileForWriting(const std::string& hostPath, int flags, int& fd, std::string* target = nullptr);

// Whether `hostPath` names the open file `fd` (no link followed): 1 when it
// does, 0 when it names another file or none, -1 with errno set when either
// cannot be looked at.
int NamesOpenFile(const std::string& hostPath, int fd);

// Removes the directory entry at a host path (a link itself, never what it
// leads to; the directories on the way through trusted links only); one that
// is not there is done. 0 or the DOS error.
Failure TryRemoveHostFile(const std::string& hostPath);

// Renames the file at `hostPath` (no link followed) aside, beside it, to the
// first free one of "<name>.set-aside", "<name>.set-aside-2" ... "-9", never
// over another file, and writes the directory to the disk: 0 and the new host
// path in `aside`, or the DOS error (5 when every one of those names is taken).
Failure SetAsideHostFile(const std::string& hostPath, std::string& aside);

}  // namespace bulletix
