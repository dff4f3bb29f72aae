// Fuzz target: bulletix-view's decoder of an plain (.ASC, .ASL) bulletin, and the terminal
// and HTML output of what it decoded. Any input must give a picture inside
// its bounds, and never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "view/terminal_bytes.h"
#include "view_picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = bulletix::fuzz::AsText(data, size);
  bulletix::fuzz::CheckDecodedPicture(bulletix::view::DecodeText(bytes), size);
  return 0;
}
