// The bytes that every bulletin format shares with a plain terminal: text,
// and the few control bytes a caller's terminal acts on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "view/screen_model.h"

namespace bulletix::view {

// Draws one byte of text. CR, LF, backspace, tab and form feed act as on a
// terminal (a form feed starts a new screen); NUL and BEL show nothing. Other
// control bytes are drawn as their code page 437 symbols, with a warning,
// since terminals differ in what they do with them (`warn` false leaves the
// warning out, for the second and later characters of a repeat).
void DrawTextByte(Canvas& canvas, std::uint8_t byte, std::size_t offset, bool warn = true);

// How a warning names a byte: "27 (ESC)", "22 (^V)", "65 ('A')", "200".
std::string ByteName(std::uint8_t byte);

}  // namespace bulletix::view
