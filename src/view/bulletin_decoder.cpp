/*
 * Settles which decoder a bulletin gets and runs it on the picture part of the file. A caller gets
 * a format from a name, or from a path and its SAUCE record, then hands it to DecodeBulletin,
 * which cuts the file with the record's help and returns that record beside the picture.
 */
#include "view/bulletin_decoder.h"

#include <utility>

#include "view/ansi_decoder.h"
#include "view/avatar_decoder.h"
#include "view/bulletin_decoder_for_tests.h"
#include "view/terminal_bytes.h"

namespace bulletix::view {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<ViewFormat> FormatByName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += Lower(c);
  if (lower == "ans") return ViewFormat::kAnsi;
  if (lower == "avt") return ViewFormat::kAvatar;
  if (lower == "asc" || lower == "asl") return ViewFormat::kText;
  return std::nullopt;
}

std::optional<ViewFormat> FormatOfFile(std::string_view path, const SauceRecord& sauce) {
  // The dot is looked for after the last slash, so a directory's dot is never an extension:
  // "a.ans/readme" has none.
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    if (std::optional<ViewFormat> format = FormatByName(name.substr(dot + 1))) return format;
  }
  // Reached with no extension or one that names no format, such as ".txt"; SAUCE data type 1 is
  // character data, whose file type picks the decoder.
  if (sauce.present && sauce.dataType == 1) {
    if (sauce.fileType == 0) return ViewFormat::kText;
    if (sauce.fileType == 1) return ViewFormat::kAnsi;
    if (sauce.fileType == 5) return ViewFormat::kAvatar;
  }
  return std::nullopt;
}

const char* FormatTitle(ViewFormat format) {
  switch (format) {
    case ViewFormat::kAnsi:
      return "ANSI";
    case ViewFormat::kAvatar:
      return "AVATAR";
    case ViewFormat::kText:
      return "text";
  }
  return "";
}

DecodedBulletin DecodeBulletin(ViewFormat format, std::string_view file, SauceRecord sauce) {
  DecodedBulletin decoded;
  decoded.sauce = std::move(sauce);
  // `sauce` has been moved from by now, so the cut must read the copy in `decoded`.
  std::string_view picture = PictureBytes(file, decoded.sauce);
  switch (format) {
    case ViewFormat::kAnsi:
      decoded.picture = DecodeAnsi(picture);
      break;
    case ViewFormat::kAvatar:
      decoded.picture = DecodeAvatar(picture);
      break;
    case ViewFormat::kText:
      decoded.picture = DecodeText(picture);
      break;
  }
  return decoded;
}

DecodedBulletin DecodeBulletin(ViewFormat format, std::string_view file) {
  return DecodeBulletin(format, file, ReadSauce(file));
}

}  // namespace bulletix::view
