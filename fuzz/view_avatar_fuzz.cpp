// Fuzz target: bulletix-view's decoder of an AVATAR bulletin, and the terminal
// and HTML output of what it decoded. Any input must give a picture inside
// its bounds, and never a crash; taken as a board (bulletin_model.h), its
// .AVT bulletin must decode to the items' rows in the settings' colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "view/avatar_decoder.h"
#include "view_picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = bulletix::fuzz::AsText(data, size);
  bulletix::fuzz::CheckDecodedPicture(bulletix::view::DecodeAvatar(bytes), size);
  bulletix::fuzz::CheckBulletinPicture(data, size, bulletix::BulletinFormat::AVT, bulletix::view::DecodeAvatar);
  return 0;
}
