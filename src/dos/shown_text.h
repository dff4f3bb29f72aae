// Texts of the board's files as the report shows them. The files are code
// page 437, so a byte from 128 to 255 is shown as the character a caller sees
// for it (in UTF-8), and a control byte, which would act on the sysop's
// terminal, as a name in angle brackets: <TAB>, <LF>, <ESC>, <0x01>.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bulletix {

std::string ShownText(std::string_view cp437);
// A host path (a Linux name, most likely UTF-8): only its control bytes are
// named.
std::string ShownHostPath(std::string_view path);
// The text in double quotes.
std::string Quoted(std::string_view cp437);

// "U+00E9 é"; a character that shows nothing gets its name instead:
// "U+00A0 (no-break space)".
std::string CharacterName(char32_t codePoint);

// "1 item", "2 items".
std::string Counted(std::size_t count, std::string_view singular, std::string_view plural);

}  // namespace bulletix
