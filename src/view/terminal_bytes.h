// The bytes that every bulletin format shares with a plain terminal: text,
// and the few control bytes a caller's terminal acts on; and the decoder of a
// plain bulletin (.ASC, .ASL), which has nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

inline std::uint8_t ByteAt(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// The decoding every format with codes shares. Byte by byte up to the first
// Ctrl-Z, or until the picture is cut short: `takeCode` is offered each byte
// first and returns the offset after the code it took there, or 0 when the
// byte starts no code of its format; a byte that starts none is text.
using CodeTaker = std::size_t (*)(Canvas& canvas, std::string_view bytes, std::size_t offset);
Picture DecodeWithCodes(std::string_view bytes, CodeTaker takeCode);

// What a code taker does where the picture ends inside a code at `offset`:
// warns ("the picture ends inside WHAT; drawn as it stands"), draws the
// rest as it stands and returns the end of the bytes.
std::size_t EndInsideCode(Canvas& canvas, std::string_view bytes, std::size_t offset, const std::string& what);
// Where the byte after a code's first byte `lead` starts none of the codes
// (`code` names them, as "escape code ESC"): warns, draws `lead` as its symbol
// and returns the offset after it, so that the next byte is decoded again.
std::size_t UnknownCode(Canvas& canvas, std::string_view bytes, std::size_t offset, std::string_view code);

// Decodes a plain bulletin: code page 437 text with line ends and form feeds,
// and no terminal codes. `bytes` is the picture: the file up to its Ctrl-Z or
// SAUCE record.
Picture DecodeText(std::string_view bytes);

}  // namespace bulletix::view
