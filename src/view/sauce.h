// The SAUCE record that ANSI art editors append to a file: 128 bytes starting
// "SAUCE00" at the very end, with an optional COMNT block of 64-byte comment
// lines before it. It describes the picture and is never drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::view {

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr std::size_t kSauceCommentLineSize = 64;

struct SauceRecord {
  bool present = false;
  // Texts in code page 437, trailing blanks and NULs taken off.
  std::string title;
  std::string author;
  std::string group;
  std::string date;  // CCYYMMDD as written
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::uint16_t typeInfo[4] = {0, 0, 0, 0};
  std::uint8_t commentCount = 0;  // as the record says
  std::uint8_t flags = 0;
  std::string fontName;
  std::vector<std::string> comments;  // the COMNT lines found
  std::size_t start = 0;              // offset of the COMNT block, or of the record without one
};

SauceRecord ReadSauce(std::string_view file);

// The part of the file that a decoder reads: all of it but a SAUCE record and
// its comments. The decoder stops at the first Ctrl-Z that stands as a
// character, as a board does.
std::string_view PictureBytes(std::string_view file, const SauceRecord& sauce);

// What --info shows: one "Name: value" line each, values in code page 437.
std::vector<std::string> SauceLines(const SauceRecord& sauce);

}  // namespace bulletix::view
