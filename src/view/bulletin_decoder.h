// Chooses the decoder of a bulletin by its format and decodes the whole file:
// the picture up to its Ctrl-Z, and the SAUCE record after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/sauce.h"
#include "view/screen_model.h"

namespace bulletix::view {

enum class ViewFormat { kAnsi, kAvatar, kText };

// "ans", "avt", "asc", "asl" in any case, as --format and file extensions give them.
std::optional<ViewFormat> FormatByName(std::string_view name);
// By the file's extension; else by what its SAUCE record says.
std::optional<ViewFormat> FormatOfFile(std::string_view path, const SauceRecord& sauce);
const char* FormatTitle(ViewFormat format);  // "ANSI", "AVATAR", "text"

struct DecodedBulletin {
  Picture picture;  // picture.end: how much of the file was decoded, up to the Ctrl-Z that ended it
  SauceRecord sauce;
};

// `sauce` is the file's SAUCE record as ReadSauce gave it.
DecodedBulletin DecodeBulletin(ViewFormat format, std::string_view file, SauceRecord sauce);

}  // namespace bulletix::view
