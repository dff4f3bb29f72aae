// UTF-8 text and code page 437. Each line is judged as one: a line that holds
// no UTF-8 text (code page 437 box art can look like UTF-8 by chance) is kept
// byte for byte. In a line that holds UTF-8 text, a character that code page
// 437 has becomes its byte; typographic variants (curly quotes, dashes,
// ellipsis, odd spaces, rounded and heavy box lines) become their plain
// forms; a letter whose accent code page 437 lacks becomes the plain letter,
// and anything else "?": each of these last ones is noted with its line and
// column. Bytes that are no UTF-8 are kept as they are (they are most likely
// code page 437 already) and noted; line ends and every other byte stay
// untouched. bulletix-lint converts news files so, and bulletix-news the
// items it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "os/cp437.h"

namespace bulletix {

// Whether the character `c` at `position` of `text` is taken for UTF-8 text.
// Code page 437 art can form valid UTF-8 by chance: a line or block character
// (196 to 223) followed by a box or shade character (176 to 191), as in "─┐"
// or "═╗". Such a pair is taken for code page 437; every other UTF-8
// character is taken for UTF-8 text.
bool TakenForUtf8Text(std::string_view text, std::size_t position, const Utf8Character& c);
// Whether a line holds a character taken for UTF-8 text. The UTF-8 check of
// lint and the conversion judge alike.
bool HoldsUtf8Text(std::string_view line);

// A text's lines as an editor counts them: CR LF, LF or CR end a line, and a
// line end at the end of the text starts no line. `text` must outlive them.
struct EditorLine {
  std::string_view text;     // without its line end
  std::string_view lineEnd;  // "" for the last line when nothing ends it
};
std::vector<EditorLine> EditorLines(std::string_view text);

// A character the conversion could not write as it stands: one that code
// page 437 lacks (written as its stand-in, or dropped), or a byte that is no
// UTF-8 (kept). Lines and columns are counted as an editor counts them
// (EditorLines).
struct ConversionNote {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text;        // "U+20AC € has no code page 437 form: written as \"EUR\""
  char32_t codePoint = 0;  // 0: a byte that is no UTF-8
  std::string standIn;     // what was written for it
};

struct Cp437Conversion {
  std::string cp437;
  std::size_t converted = 0;  // characters of more than one byte that found a code page 437 form
  std::size_t unmapped = 0;   // characters written as a substitute, and bytes that are no UTF-8
  std::size_t utf8Lines = 0;  // lines that hold UTF-8 text: the lines converted
  std::size_t keptLines = 0;  // lines with bytes from 128 to 255 but no UTF-8 text, kept as they are
  std::vector<ConversionNote> notes;
};
Cp437Conversion ConvertUtf8ToCp437(std::string_view utf8);

}  // namespace bulletix
