// Buffered text files with the program's rules: a line ends at CR LF or a lone
// CR (a lone LF is text), a Ctrl-Z ends the file, a line read into a bounded
// field is cut at the bound and the rest of it skipped, and every written line
// ends with CR LF. No newline or locale conversion is ever applied.
//
// Names are DOS path texts (cut at 79 characters) and are resolved to host
// files only when a file is opened. Each operation comes in two forms: the
// checked one takes the IoSite of its caller and ends the run through the I/O
// failure report when it fails; the Try form returns the DOS error code for the
// callers that handle a failure themselves.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bounded_text.h"
#include "platform/io_sites.h"

namespace bulletix {

inline constexpr std::size_t kMaxFileNameLength = 79;
inline constexpr char kCtrlZ = 26;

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
  // buffer[0]. The file ends at a Ctrl-Z, so the buffer never holds one.
  std::unique_ptr<char[]> buffer;
  std::size_t begin = 0;
  std::size_t end = 0;
  off_t bufferOffset = 0;
  bool noMoreData = false;
  off_t ctrlZOffset = -1;  // where a Ctrl-Z ended the file, if one did
  // Where OnlyEmptyLinesRemain last found a byte of a line with text ahead;
  // up to it there are only empty lines, so the answer holds until it is read.
  off_t textAheadAt = -1;
  // Writing: the file's length when it was opened (0 when created).
  off_t lengthAtOpen = 0;

  // Every open file is on one list, so that the end of the run can close them.
  TextFile* previousOpen = nullptr;
  TextFile* nextOpen = nullptr;
};

int TryOpenForReading(TextFile& file, std::string_view name);
// Creates the file, emptying an existing one.
int TryCreate(TextFile& file, std::string_view name);
// Opens an existing file for writing at its end, after cutting it at the first
// Ctrl-Z among its last 128 bytes.
int TryAppend(TextFile& file, std::string_view name);
int TryClose(TextFile& file);

void OpenForReading(TextFile& file, std::string_view name, IoSite site);
void CreateFile(TextFile& file, std::string_view name, IoSite site);
void CloseFile(TextFile& file, IoSite site);

// Reads the next line into `line`, cut at `bound`. At the end of the file the
// line is empty and nothing is consumed.
void ReadLine(TextFile& file, BoundedText& line, std::size_t bound, IoSite site);
// True when no data is left or the next character is a Ctrl-Z.
bool AtEnd(TextFile& file, IoSite site);
// True when everything up to the end of the file is empty lines (or nothing).
// Reads ahead without consuming anything.
bool OnlyEmptyLinesRemain(TextFile& file, IoSite site);

// Copies the bytes from the Ctrl-Z that ended `source` (which must have been
// read up to it) to the file's real end, as they are, into `destination`;
// nothing when no Ctrl-Z ended it.
void CopyBytesAfterCtrlZ(TextFile& source, TextFile& destination, IoSite readSite, IoSite writeSite);

void WriteText(TextFile& file, std::string_view text, IoSite site);
void WriteRepeated(TextFile& file, char c, std::size_t count, IoSite site);
void WriteLineEnd(TextFile& file, IoSite site);
// Hands everything written so far to the file system and waits until it is on
// the disk.
void SyncToDisk(TextFile& file, IoSite site);

// Closes every file still open, writing out what they hold and ignoring any
// failure; used when the run ends.
void CloseAllOpenFiles();

}  // namespace bulletix
