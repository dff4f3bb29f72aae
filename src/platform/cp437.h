// Code page 437, the character set of every text, file and console line of
// the program, and its Unicode equivalents for showing it on a Linux terminal.
#pragma once

#include <string>

namespace bulletix {

// The character a PC screen shows for the byte: the box-drawing set, accented
// letters, and the symbols the screen shows for the control bytes (1 is a
// smiling face, 9 a circle); 0 shows as a blank.
char32_t Cp437Glyph(unsigned char byte);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace bulletix
