/*
 * Looks for a SAUCE record in the last 128 bytes of a file and unpacks its fixed-offset fields
 * into a SauceRecord. ReadSauce does the parsing; PictureBytes and SauceLines work from its
 * result, the first cutting the file at `start`, the second printing the fields. PictureBytes
 * therefore needs the same file that ReadSauce was given. Without a record `present` stays false,
 * the whole file is picture and one line says so.
 */
#include "view/sauce.h"

#include <algorithm>

namespace bulletix::view {

namespace {

// Trims from the end only, so leading blanks stay and a field of nothing but blanks and NULs comes
// out empty.
std::string FieldText(std::string_view record, std::size_t offset, std::size_t length) {
  std::string_view field = record.substr(offset, length);
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  return std::string(field.substr(0, end));
}

// Reads low byte first by walking from the last byte down: bytes 0x10 0x27 give 0x27, then 0x2710
// = 10000. The cast keeps bytes above 127 from being sign-extended into the sum. At most four
// bytes fit the result.
std::uint32_t Little(std::string_view record, std::size_t offset, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(record[offset + i]);
  return value;
}

const char* DataTypeName(std::uint8_t type) {
  static const char* const kNames[] = {"none",        "character", "bitmap",  "vector",    "audio",
                                       "binary text", "XBin",      "archive", "executable"};
  return type < std::size(kNames) ? kNames[type] : "unknown";
}

const char* CharacterFileTypeName(std::uint8_t type) {
  static const char* const kNames[] = {"ASCII",  "ANSI", "ANSI animation", "RIP script", "PCBoard",
                                       "AVATAR", "HTML", "source",         "TundraDraw"};
  return type < std::size(kNames) ? kNames[type] : "unknown";
}

}  // namespace

SauceRecord ReadSauce(std::string_view file) {
  SauceRecord sauce;
  if (file.size() < kSauceRecordSize) return sauce;
  std::size_t at = file.size() - kSauceRecordSize;
  std::string_view record = file.substr(at);
  if (record.substr(0, 7) != "SAUCE00") return sauce;
  sauce.present = true;
  sauce.title = FieldText(record, 7, 35);
  sauce.author = FieldText(record, 42, 20);
  sauce.group = FieldText(record, 62, 20);
  sauce.date = FieldText(record, 82, 8);
  sauce.fileSize = Little(record, 90, 4);
  sauce.dataType = static_cast<std::uint8_t>(record[94]);
  sauce.fileType = static_cast<std::uint8_t>(record[95]);
  for (std::size_t i = 0; i < 4; ++i) sauce.typeInfo[i] = static_cast<std::uint16_t>(Little(record, 96 + 2 * i, 2));
  sauce.commentCount = static_cast<std::uint8_t>(record[104]);
  sauce.flags = static_cast<std::uint8_t>(record[105]);
  sauce.fontName = FieldText(record, 106, 22);
  // Holds when there is no COMNT block; moved back below when one is found.
  sauce.start = at;
  // The 5 bytes are the "COMNT" mark: two comments make a block of 5 + 2 * 64 = 133 bytes. The `at
  // >= block` test must come first, as the unsigned subtraction would wrap in a short file.
  std::size_t block = 5 + kSauceCommentLineSize * sauce.commentCount;
  if (sauce.commentCount > 0 && at >= block && file.substr(at - block, 5) == "COMNT") {
    sauce.start = at - block;
    for (std::size_t line = 0; line < sauce.commentCount; ++line) {
      sauce.comments.push_back(FieldText(file, sauce.start + 5 + line * kSauceCommentLineSize, kSauceCommentLineSize));
    }
  }
  return sauce;
}

std::string_view PictureBytes(std::string_view file, const SauceRecord& sauce) {
  return sauce.present ? file.substr(0, sauce.start) : file;
}

std::vector<std::string> SauceLines(const SauceRecord& sauce) {
  if (!sauce.present) return {"SAUCE: none"};
  std::vector<std::string> lines = {
      "SAUCE title: " + sauce.title,
      "SAUCE author: " + sauce.author,
      "SAUCE group: " + sauce.group,
      "SAUCE date: " + sauce.date,
      "SAUCE file size: " + std::to_string(sauce.fileSize),
      "SAUCE data type: " + std::to_string(sauce.dataType) + " (" + DataTypeName(sauce.dataType) + ")",
  };
  std::string fileType = "SAUCE file type: " + std::to_string(sauce.fileType);
  // The file type is numbered within its data type, so the names fit only type 1, "character".
  if (sauce.dataType == 1) fileType += std::string(" (") + CharacterFileTypeName(sauce.fileType) + ")";
  lines.push_back(fileType);
  if (sauce.dataType == 1) {
    lines.push_back("SAUCE width: " + std::to_string(sauce.typeInfo[0]) + " columns");
    lines.push_back("SAUCE height: " + std::to_string(sauce.typeInfo[1]) + " rows");
    lines.push_back(std::string("SAUCE iCE colours: ") + ((sauce.flags & 1) != 0 ? "yes" : "no"));
  } else {
    lines.push_back("SAUCE type info: " + std::to_string(sauce.typeInfo[0]) + " " + std::to_string(sauce.typeInfo[1]) +
                    " " + std::to_string(sauce.typeInfo[2]) + " " + std::to_string(sauce.typeInfo[3]));
  }
  lines.push_back("SAUCE flags: " + std::to_string(sauce.flags));
  lines.push_back("SAUCE font: " + sauce.fontName);
  std::string comments = "SAUCE comments: " + std::to_string(sauce.comments.size());
  // ReadSauce takes all the promised lines, blank ones included, or none, so the counts differ
  // only when the block was not found.
  if (sauce.comments.size() != sauce.commentCount) {
    comments += " (the record promises " + std::to_string(sauce.commentCount) + ", with no COMNT block before it)";
  }
  lines.push_back(comments);
  for (const std::string& comment : sauce.comments) lines.push_back("SAUCE comment: " + comment);
  return lines;
}

}  // namespace bulletix::view
