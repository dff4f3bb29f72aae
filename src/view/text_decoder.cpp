/*
 * Draws a plain text picture byte by byte onto a Canvas until a Ctrl-Z, the end or a cut, and
 * hands FinishPicture the stopping offset.
 */
#include "view/text_decoder.h"

#include <cstdint>

#include "view/terminal_bytes.h"

namespace bulletix::view {

Picture DecodeText(std::string_view bytes) {
  Canvas canvas;
  std::size_t i = 0;
  for (; i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) != kCtrlZ && !canvas.picture.cutShort; ++i) {
    canvas.offset = i;
    DrawTextByte(canvas, static_cast<std::uint8_t>(bytes[i]), i);
  }
  return FinishPicture(canvas, bytes, i);
}

}  // namespace bulletix::view
