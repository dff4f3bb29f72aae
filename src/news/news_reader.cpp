/*
 * Reads the news file in passes: opening one stores the operation codes that its later line reads
 * hand on, so a pass is opened before anything is read. Header lines, body lines and copied ranges
 * all come from the one open file that the object holds.
 */
#include "news/news_reader.h"

#include "dos/dos_error.h"
#include "files/whole_file.h"

namespace bulletix {

void NewsReader::openPass(std::string_view path, const NewsReadSites& sites) {
  sites_ = sites;
  OpenForReading(file_, path, sites.open);
}

// The failure goes back to the caller, so sites.open is not used here; the codes for later reads
// are stored even when the open fails.
Failure NewsReader::tryOpenHostPass(const std::string& hostPath, const NewsReadSites& sites) {
  sites_ = sites;
  return TryOpenHostFileForReading(file_, hostPath);
}

Failure NewsReader::readBytes(FileOffset offset, std::size_t length, std::string& bytes) const {
  return ReadRangeOf(file_.fd, offset, length, bytes);
}

std::size_t NewsReader::readLine(BoundedText& line, std::size_t bound) {
  return ReadLine(file_, line, bound, sites_.read);
}

void NewsReader::readLineCopying(BoundedText& line, std::size_t bound, TextFile& copy, IoSite copySite) {
  ReadLineCopying(file_, line, bound, sites_.read, copy, copySite);
}

void NewsReader::copyBytes(FileOffset offset, std::size_t length, TextFile& destination, IoSite writeSite) {
  CopyFileBytes(file_, offset, static_cast<FileOffset>(length), destination, sites_.read, writeSite);
}

void NewsReader::readHeader(NewsItem& item) {
  readLine(item.shownDate, kShownDateLength);
  readLine(item.expiryDate, kExpiryDateLength);
  readLine(item.heading, kHeadingLength);
}

// With the separator END, the line "THE END" sets endsItem but not isSeparator; the line "END"
// sets both.
void NewsReader::readBodyLine(BodyLine& line) {
  LineInPlace read = ReadLineInPlace(file_, kBodyLineLength, separator_.view(), spill_, sites_.read);
  line.text = read.text;
  line.isSeparator = read.text == separator_.view();
  line.endsItem = read.holdsMark;
}

void NewsReader::close(IoSite site) { CloseFile(file_, site); }

void NewsReader::copyBytesAfterEnd(TextFile& destination, IoSite writeSite) {
  CopyBytesAfterCtrlZ(file_, destination, sites_.read, writeSite);
}

}  // namespace bulletix
