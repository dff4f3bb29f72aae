// The news file: a sequence of items, each a shown date line, an expiry date
// line, a heading and body lines up to a separator line. NewsReader reads it
// strictly forward, one line at a time; body lines are never collected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/bounded_text.h"
#include "dos/io_sites.h"
#include "files/text_file.h"

namespace bulletix {

inline constexpr std::size_t kShownDateLength = 10;
inline constexpr std::size_t kExpiryDateLength = 10;
inline constexpr std::size_t kHeadingLength = 80;
inline constexpr std::size_t kBodyLineLength = 80;

struct NewsItem {
  BoundedText shownDate;
  BoundedText expiryDate;
  BoundedText heading;
};

// A body line, cut at kBodyLineLength, as it stands in the news file's read
// buffer: valid until the next read, and kInPlaceReadable bytes from its
// start may be read (text_file.h).
struct BodyLine {
  std::string_view text;
  bool endsItem = false;     // the text holds the separator text somewhere
  bool isSeparator = false;  // the text is the separator text
};

// Which operation codes the reads of one kind of pass report.
struct NewsReadSites {
  IoSite open;
  IoSite read;
  IoSite endTest;
};

inline constexpr NewsReadSites kBulletinPassSites{io_site::kPassOpen, io_site::kPassRead, io_site::kPassEnd};

class NewsReader {
 public:
  // `separator` is the SEPARATOR setting. An empty separator is the separator
  // of an empty line: no line contains it, and an empty line is it.
  explicit NewsReader(std::string_view separator) : separator_(separator) {}

  // Opens the news file read-only at its beginning, closing it first when it
  // is open; a failure ends the run.
  void openPass(std::string_view path, const NewsReadSites& sites);
  // Opens the file at a host path so, returning the DOS error code instead.
  Failure tryOpenHostPass(const std::string& hostPath, const NewsReadSites& sites);
  // The open file's version, and `length` of its bytes from `offset` (fewer
  // where it ends); the DOS error code.
  FileVersion version() const { return VersionOfOpenFile(file_); }
  Failure readBytes(FileOffset offset, std::size_t length, std::string& bytes) const;
  // True when nothing but empty lines is left before the end of the file.
  bool onlyEmptyLinesRemain() { return OnlyEmptyLinesRemain(file_, sites_.endTest); }
  // Reads a line cut at `bound`; returns the whole line's length.
  std::size_t readLine(BoundedText& line, std::size_t bound);
  // The same, writing the whole line (without its line end) into `copy` too.
  void readLineCopying(BoundedText& line, std::size_t bound, TextFile& copy, IoSite copySite);
  // Where the next line starts, and the bytes of the file from such a place.
  FileOffset position() const { return ReadPosition(file_); }
  void copyBytes(FileOffset offset, std::size_t length, TextFile& destination, IoSite writeSite);
  void readHeader(NewsItem& item);
  // Reads a body line where it stands: no line is copied, and the separator
  // is looked for in the scan that finds the line's end.
  void readBodyLine(BodyLine& line);
  void close(IoSite site);
  // When a Ctrl-Z ended the file, copies it and everything after it as it
  // stands, so that rewriting the file loses nothing.
  void copyBytesAfterEnd(TextFile& destination, IoSite writeSite);

 private:
  TextFile file_;
  BoundedText separator_;
  BoundedText spill_;  // a body line that reaches past the read buffer
  NewsReadSites sites_{kBulletinPassSites};
};

}  // namespace bulletix
