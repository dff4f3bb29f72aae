#include "host/host_settings.h"

#include "dos/dos_path.h"
#include "settings/command_line.h"
#include "settings/text_helpers.h"

namespace bulletix {

namespace {

constexpr char kMessageMark = static_cast<char>(254);

// "C:\" for the root, "C:\BBS" below it; empty when no drive holds the
// current directory.
BoundedText CurrentDirectoryText(const DriveTable& drives) {
  if (drives.currentDrive < 0) return {};
  BoundedText text;
  text.append(static_cast<char>('A' + drives.currentDrive));
  text.append(":\\");
  text.append(drives.currentDirectory);
  return text;
}

std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

BoundedText SystemPathFrom(std::string_view xebValue, const DriveTable& drives) {
  BoundedText text(xebValue);
  if (text.empty()) text = CurrentDirectoryText(drives);
  text = UpperCaseAscii(text);
  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == ' ') --length;
  text.cut(length);
  // An XEB of blanks alone names no directory; it means the current one, as an
  // unset XEB does (expanding the empty text would lose the final backslash).
  if (text.empty()) text = UpperCaseAscii(CurrentDirectoryText(drives));
  if (!text.empty() && text[text.size() - 1] != '\\' && text.size() < BoundedText::kMaxLength) text.append('\\');
  return BoundedText(ExpandDosPath(text.view(), drives));
}

std::uint8_t NodeNumberFrom(const char* taskValue, std::string_view optionValue) {
  std::uint8_t node = 1;
  if (taskValue != nullptr && *taskValue != '\0') {
    ParsedNumber task = ParseNumber(BoundedText(taskValue).view());
    std::uint8_t low = LowByte(task.value);
    node = !task.ok || low == 0 ? 1 : low > kHighestTaskNode ? kHighestTaskNode : low;
  }
  if (!optionValue.empty()) node = NodeOptionNumber(optionValue);
  return node;
}

bool FreeSpaceIsEnough(std::int32_t freeBytes) { return freeBytes < 0 || freeBytes >= kFreeSpaceLimit; }

BoundedText FreeSpaceMessage(std::string_view programPath) {
  BoundedText line;
  line.append(kMessageMark);
  line.append(" Sorry, at least 256K of free disk space is needed to run ");
  line.append(programPath);
  return line;
}

}  // namespace bulletix
