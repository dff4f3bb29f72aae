// Code page 437, the character set of every text, file and console line of
// the program, and its Unicode equivalents for showing it on a Linux terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bulletix {

// The character a PC screen shows for the byte: the box-drawing set, accented
// letters, and the symbols the screen shows for the control bytes (1 is a
// smiling face, 9 a circle); 0 shows as a blank.
char32_t Cp437Glyph(unsigned char byte);

void AppendUtf8(std::string& out, char32_t codePoint);

// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 0: the bytes at that place are no UTF-8 character
};
// The multi-byte UTF-8 character that starts at `position`, if one does
// (shortest form only, no surrogates, at most U+10FFFF); a byte below 128 is
// none.
Utf8Character DecodeUtf8(std::string_view bytes, std::size_t position);

}  // namespace bulletix
