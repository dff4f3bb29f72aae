// Buffered text files with the program's rules: a line ends at CR LF or a lone
// CR (a lone LF is text), a Ctrl-Z ends the file, a line read into a bounded
// field is cut at the bound and the rest of it skipped, and every written line
// ends with CR LF. No newline or locale conversion is ever applied. A file
// saved by a Linux editor, with no CR before its end (or its Ctrl-Z) but with
// an LF, is a Unix text file: LF ends its lines, and it reads exactly as its
// CR LF twin does.
//
// Names are DOS path texts (cut at 79 characters) and are resolved to host
// files only when a file is opened. Each operation comes in two forms: the
// checked one takes the IoSite of its caller and ends the run through the I/O
// failure report when it fails; the Try form returns the DOS error code for the
// callers that handle a failure themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dos/bounded_text.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/io_sites.h"
#include "files/line_scan.h"
#include "files/replacement.h"
#include "os/os_types.h"

namespace bulletix {

// The read or write buffer of every open text file.
inline constexpr std::size_t kTextFileBufferSize = 64 * 1024;

enum class FileMode : std::uint8_t { kClosed, kInput, kOutput };

struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  BoundedText name;  // the DOS text it was opened by
  std::string hostPath;
  FileMode mode = FileMode::kClosed;
  int fd = -1;

  // Reading: buffer[begin, end) is unread; bufferOffset is the file offset of
  // buffer[0]. The file ends at its first Ctrl-Z: the reading that comes to
  // it cuts the buffer there (end), and nothing after it is read.
  std::unique_ptr<char[]> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  off_t bufferOffset = 0;
  bool noMoreData = false;
  off_t ctrlZOffset = -1;  // where a Ctrl-Z ended the file, if one did
  // What ends a line: CR (with an LF after it taken too), or LF in a Unix
  // text file, one with no CR before its end but an LF.
  char lineEnd = '\r';
  // Where a look-ahead last found a line with text: until the reading passes
  // it, more text is known to follow, so a long run of empty lines is scanned
  // once, not once for every line of it.
  off_t textAheadOffset = -1;
  // Writing: the file's length when it was opened (0 when created), and
  // whether TryCutAtFinalCtrlZ cut it shorter.
  off_t lengthAtOpen = 0;
  bool cutAtCtrlZ = false;
  // A file written by replacement: the host path of the file it goes over
  // when it is complete (hostPath is then its temporary), and the slot that
  // has it removed if the run ends first.
  std::string replaces;
  FileVersion replacedVersion;
  int temporarySlot = -1;
  bool drained = false;  // something written has left the buffer
  // A file written by replacement: how much of it has left the buffer, and
  // from where its bytes have not yet been handed to the disk's writeback.
  off_t drainedLength = 0;
  off_t writebackFrom = 0;
  // A replacement started and not yet made: its temporary (hostPath) is
  // created only when the buffer must be written out, or when it is put in
  // place holding other bytes than the old file; until then fd is -1. The
  // target's mode, owner and group, which the temporary takes when it is made.
  bool temporaryPending = false;
  // The replacement whose pending temporary is made before this one's, so
  // that runs writing the same files make their temporaries in one order and
  // never wait on each other (MakeTemporariesInTurn).
  TextFile* madeAfter = nullptr;
  mode_t replacedMode = 0;
  uid_t replacedOwner = 0;
  gid_t replacedGroup = 0;

  // Every open file is on one list, so that the end of the run can close them.
  TextFile* previousOpen = nullptr;
  TextFile* nextOpen = nullptr;
};

// The version of an open file; exists is false when it cannot be had.
FileVersion VersionOfOpenFile(const TextFile& file);

// Files the program writes follow only trusted links (open_file.h) and are
// regular files; opening anything else is access denied (5).
Failure TryOpenForReading(TextFile& file, std::string_view name);
// Opens the file at a host path for reading, as TryOpenForReading does one at
// a name: the journal's recovery reads the news file its run read.
Failure TryOpenHostFileForReading(TextFile& file, const std::string& hostPath);
// Opens the file for writing at its end (every write goes to the end, as with
// O_APPEND); a missing file is error 2, or is created when `createMissing`
// (never emptied).
Failure TryOpenForAppending(TextFile& file, std::string_view name, bool createMissing);
// Cuts a file open for appending at the first Ctrl-Z among its last 128
// bytes; its lengthAtOpen is then the length it has.
Failure TryCutAtFinalCtrlZ(TextFile& file);
Failure TryClose(TextFile& file);

// A text file written by replacement (replacement.h): its temporary is made,
// put in place and removed there; what is below keeps it a text file.
// Opens the plan's temporary (CreateTemporaryFile) as `file`, named `name`,
// with the target's mode, and its owner and group where the user may set them.
Failure TryCreateReplacement(TextFile& file, std::string_view name, const ReplacementPlan& plan);
// Starts `file`, named `name`, as the plan's replacement without making its
// temporary yet: what is written gathers in the buffer, and the temporary is
// made (as TryCreateReplacement makes it) only when the buffer must be written
// out or when TryPutInPlace finds the new bytes differ from the old file's. A
// run that stops before leaves nothing at the temporary's name. Its name is
// registered for the endings now. What is not a regular file at the
// temporary's name is dealt with at once, as TryCreateReplacement does (with
// its errors); a leftover, or the temporary another run writes, when the
// temporary is made. A failure to make the temporary later is the error of the write that needed
// it (through the writer's site) or of TryPutInPlace.
Failure TryStartReplacement(TextFile& file, std::string_view name, const ReplacementPlan& plan);
// Orders the making of two started replacements: whenever `later` must make
// its temporary, `earlier` makes its pending one first (and the ones ordered
// before it, in turn). A failure to make it ends the run with the report of
// kEarlierTemporaryMake and the earlier file's name.
inline void MakeTemporariesInTurn(TextFile& earlier, TextFile& later) { later.madeAfter = &earlier; }

enum class Placing {
  kPlain,    // a bulletin: renamed over the old one
  kCommits,  // the news file: on the disk first, and swapped in only if it is still the file that was read
};
enum class Placed {
  kReplaced,  // the new file is in place
  kKept,      // it held what the old one holds: the old one stays (a bulletin's times are set to now)
  kChanged,   // the target was replaced or written meanwhile: it stays as it is, the new file is dropped
};
// Puts the finished file in its target's place and closes it. A file that
// never outgrew its buffer and holds what the old one holds is not written at
// all (and a replacement started by TryStartReplacement then never had a
// temporary). With kCommits the file is written to the disk, then swapped with the
// target in one step (where the file system can) while stop signals wait,
// which commits the run's growth of the archive (rollback.h); when the file
// swapped out is not the one planned (an editor saved the news file
// meanwhile), it is swapped back. `placed` says what was done; a failing
// close after the file is in place is still reported.
Failure TryPutInPlace(TextFile& file, Placing how, Placed& placed);

struct ReplaceSites {
  IoSite syncCopy;
  IoSite rename;
  IoSite syncDirectory;
};

// Puts the finished `copy` (created by TryCreateReplacement) in the place of
// its target durably: the copy is written to the disk, swapped in for the
// target in one step, and the directory is written to the disk. At no moment
// is there no target file. The swap commits the growth armed for this run
// (rollback.h). A copy that holds what the target holds leaves it as it is
// (kKept); a target that an editor saved or wrote since it was read stays too
// (kChanged), and then nothing is committed.
Placed ReplaceWithCopy(TextFile& copy, const ReplaceSites& sites);

void OpenForReading(TextFile& file, std::string_view name, IoSite site);
void CloseFile(TextFile& file, IoSite site);

// Reads the next line into `line`, cut at `bound`, and returns the whole
// line's length. At the end of the file the line is empty and nothing is
// consumed.
std::size_t ReadLine(TextFile& file, BoundedText& line, std::size_t bound, IoSite site);
// A line read where it stands: its first `bound` bytes (at most
// kMaxInPlaceBound), in the read buffer, valid until the file is read again;
// at least kInPlaceReadable bytes from its start may be read. A line that
// reaches past the end of the buffered bytes is read into `spill` and viewed
// there. `holdsMark` says whether those bytes hold `mark` (never when it is
// empty): the scan that finds the line end looks for it too.
inline constexpr std::size_t kMaxInPlaceBound = 80;
inline constexpr std::size_t kInPlaceReadable = 80;
struct LineInPlace {
  std::string_view text;
  bool holdsMark = false;
};
LineInPlace ReadLineInPlace(TextFile& file, std::size_t bound, std::string_view mark, BoundedText& spill, IoSite site);
// ReadLine that also writes the whole line (without its line end) into `copy`.
std::size_t ReadLineCopying(TextFile& file, BoundedText& line, std::size_t bound, IoSite site, TextFile& copy,
                            IoSite copySite);
// The file offset at which the next line starts.
inline off_t ReadPosition(const TextFile& file) { return file.bufferOffset + static_cast<off_t>(file.begin); }
// True when no data is left or the next character is a Ctrl-Z.
bool AtEnd(TextFile& file, IoSite site);
// True when everything up to the end of the file is empty lines (or nothing).
// Reads ahead without consuming anything.
bool LookAheadForEmptyLines(TextFile& file, IoSite site);
// Asked before every body line: the usual case, a next line that has text (a
// lone LF is text, too), is answered inline.
inline bool OnlyEmptyLinesRemain(TextFile& file, IoSite site) {
  if (file.mode == FileMode::kInput && file.begin < file.end && file.buffer[file.begin] != file.lineEnd &&
      file.buffer[file.begin] != kCtrlZ)
    return false;
  return LookAheadForEmptyLines(file, site);
}

// Writes `length` bytes of `source` (open for reading) from `offset`, as they
// stand, into `destination`; fewer where the file ends first.
void CopyFileBytes(TextFile& source, off_t offset, off_t length, TextFile& destination, IoSite readSite,
                   IoSite writeSite);
// Copies the bytes from the Ctrl-Z that ended `source` (which must have been
// read up to it) to the file's real end, as they are, into `destination`;
// nothing when no Ctrl-Z ended it.
void CopyBytesAfterCtrlZ(TextFile& source, TextFile& destination, IoSite readSite, IoSite writeSite);

// Writes what does not fit the buffer, or fails for a file not open for
// writing; WriteText does the rest itself.
void WriteTextThroughBuffer(TextFile& file, std::string_view text, IoSite site);
// The bulletins are written a few bytes at a time, so the usual case, a text
// that fits the buffer, is inline. The copy is a memmove: where the compiler
// knows a bound of the length (a BoundedText's is at most 255) it makes a
// memcpy a string instruction, slow to start for the short texts of a row.
inline void WriteText(TextFile& file, std::string_view text, IoSite site) {
  if (file.mode == FileMode::kOutput && text.size() <= kTextFileBufferSize - file.end) {
    if (!text.empty()) std::memmove(file.buffer.get() + file.end, text.data(), text.size());
    file.end += text.size();
    return;
  }
  WriteTextThroughBuffer(file, text, site);
}
// Writes `count` times the character `c`; inline as WriteText is.
void WriteRepeatedThroughBuffer(TextFile& file, char c, std::size_t count, IoSite site);
inline void WriteRepeated(TextFile& file, char c, std::size_t count, IoSite site) {
  if (file.mode == FileMode::kOutput && count <= kTextFileBufferSize - file.end) {
    std::memset(file.buffer.get() + file.end, static_cast<unsigned char>(c), count);
    file.end += count;
    return;
  }
  WriteRepeatedThroughBuffer(file, c, count, site);
}
// Writes the first `keep` bytes of `block`, all of whose kBlock bytes may be
// read. Where the buffer has room for the whole block it is copied in one move
// of a size the compiler knows, and only `keep` bytes of it are kept: cheaper
// than a copy of a length known only as the program runs.
template <std::size_t kBlock>
inline void WriteBlockStart(TextFile& file, const char* block, std::size_t keep, IoSite site) {
  if (file.mode == FileMode::kOutput && kTextFileBufferSize - file.end >= kBlock) {
    std::memcpy(file.buffer.get() + file.end, block, kBlock);
    file.end += keep;
    return;
  }
  WriteTextThroughBuffer(file, std::string_view(block, keep), site);
}
// Writes the first `length` bytes of `text` (all of whose kBlock bytes may be
// read) followed by blanks up to `width` (at most kBlock), in the same way.
template <std::size_t kBlock>
inline void WriteBlankFilled(TextFile& file, const char* text, std::size_t length, std::size_t width, IoSite site) {
  if (file.mode == FileMode::kOutput && kTextFileBufferSize - file.end >= 2 * kBlock) {
    char* to = file.buffer.get() + file.end;
    std::memcpy(to, text, kBlock);
    std::memset(to + length, ' ', kBlock);
    file.end += width;
    return;
  }
  WriteText(file, std::string_view(text, length), site);
  WriteRepeated(file, ' ', width - length, site);
}
void WriteLineEnd(TextFile& file, IoSite site);
// Hands everything written so far to the file system and waits until it is on
// the disk.
void SyncToDisk(TextFile& file, IoSite site);

// Closes every file still open (the run's, or outside a run the process's),
// writing out what they hold and ignoring any failure; used when the run
// ends. A file written by replacement is not put
// in place: its temporary goes with the run's others (rollback.h).
void CloseAllOpenFiles();

}  // namespace bulletix
