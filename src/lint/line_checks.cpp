/*
 * Looks for traps in the bytes of a text file already split into physical lines, and adds a
 * warning to the caller's findings for each one. The three checks share no state and can run in
 * any order. Line numbers count from 1.
 */
#include "lint/line_checks.h"

#include <algorithm>
#include <vector>

#include "dos/cp437_text.h"
#include "dos/shown_text.h"
#include "os/cp437.h"

namespace bulletix::lint {

namespace {

constexpr std::size_t kNamedCharacters = 5;

}  // namespace

void CheckLineEnds(const PhysicalFile& file, FileFindings& findings) {
  for (std::size_t number = 1; number <= file.count(); ++number) {
    std::size_t feeds = file.line(number).loneLineFeeds;
    if (feeds == 0) continue;
    // Two lone feeds part the text into three lines, hence the one added.
    findings.warn(number, "line holds " + Counted(feeds, "LF-only line end", "LF-only line ends") +
                              ": in a file with CR line ends bulletix reads a lone LF as text, so " +
                              std::to_string(feeds + 1) +
                              " lines read as one; save the file with one kind of line end (unix2dos)");
  }
}

void CheckCtrlZ(const PhysicalFile& file, FileFindings& findings) {
  if (!file.endsAtCtrlZ || file.bytesAfterCtrlZ == 0) return;
  // The Ctrl-Z stands on the last line read, or on a line of its own after it.
  std::size_t number = file.count();
  if (number == 0 || file.line(number).offset + file.line(number).text.size() < file.ctrlZOffset) ++number;
  findings.warn(number, "Ctrl-Z (byte 26) ends the file here: the " + Counted(file.bytesAfterCtrlZ, "byte", "bytes") +
                            " after it " + (file.bytesAfterCtrlZ == 1 ? "is" : "are") + " never read");
}

void CheckUtf8(const PhysicalFile& file, FileFindings& findings, char skipPrefix) {
  for (std::size_t number = 1; number <= file.count(); ++number) {
    std::string_view text = file.line(number).text;
    if (skipPrefix != '\0' && !text.empty() && text[0] == skipPrefix) continue;
    std::vector<char32_t> seen;
    std::string named;
    std::size_t more = 0;
    for (std::size_t i = 0; i < text.size();) {
      Utf8Character c = DecodeUtf8(text, i);
      // After a rejected byte the scan moves on by one only, so a character starting at the next
      // byte is still found.
      if (c.length == 0 || !TakenForUtf8Text(text, i, c)) {
        ++i;
        continue;
      }
      if (std::find(seen.begin(), seen.end(), c.codePoint) == seen.end()) {
        seen.push_back(c.codePoint);
        // Repeats are not counted: seven different characters give five names "and 2 more".
        if (seen.size() <= kNamedCharacters) {
          if (!named.empty()) named += ", ";
          named += CharacterName(c.codePoint) + " (shown as " + Quoted(text.substr(i, c.length)) + ")";
        } else {
          ++more;
        }
      }
      i += c.length;
    }
    if (seen.empty()) continue;
    if (more > 0) named += " and " + std::to_string(more) + " more";
    findings.warn(number, "line holds UTF-8 text: " + named +
                              "; the bulletins show code page 437, so convert the file with bulletix-lint --to-cp437");
  }
}

}  // namespace bulletix::lint
