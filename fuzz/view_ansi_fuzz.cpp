// Fuzz target: bulletix-view's decoder of an ANSI bulletin, and the terminal
// and HTML output of what it decoded. Any input must give a picture inside
// its bounds, and never a crash; taken as a board (bulletin_model.h), its
// .ANS bulletin must decode to the items' rows in the settings' colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "view/ansi_decoder.h"
#include "view_picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = bulletix::fuzz::AsText(data, size);
  bulletix::fuzz::CheckDecodedPicture(bulletix::view::DecodeAnsi(bytes), size);
  bulletix::fuzz::CheckBulletinPicture(data, size, bulletix::BulletinFormat::ANS, bulletix::view::DecodeAnsi);
  return 0;
}
