/*
 * Resolves DOS path texts purely as text, without looking at the disk. NormaliseDosPath settles
 * the drive, then feeds the current directory and the text through AddSteps into one list of
 * steps, which FormatDosPath joins again.
 */
#include "dos/dos_path.h"

namespace bulletix {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Adds to the steps already there, so ".." in the text can remove a step of the current directory:
// "HOME\SYSOP" followed by "..\news.txt" leaves HOME and news.txt.
void AddSteps(std::string_view text, std::vector<std::string>& steps) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsDosSeparator(text[end])) ++end;
    std::string_view step = text.substr(start, end - start);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.emplace_back(step);
    }
    start = end + 1;
  }
}

}  // namespace

bool IsDosSeparator(char c) { return c == '\\' || c == '/'; }

bool NormaliseDosPath(std::string_view text, const DriveTable& drives, DosPath& path) {
  path = DosPath{};
  char first = text.empty() ? '\0' : UpperAscii(text[0]);
  if (text.size() >= 2 && text[1] == ':' && first >= 'A' && first <= 'Z') {
    path.drive = first - 'A';
    text.remove_prefix(2);
  } else {
    path.drive = drives.currentDrive;
    if (path.drive < 0) return false;
  }
  if (text.empty() || !IsDosSeparator(text[0])) {
    // The table knows a current directory for the current drive only, so a relative text on
    // another drive starts at that drive's root.
    if (path.drive == drives.currentDrive) AddSteps(drives.currentDirectory, path.steps);
  }
  AddSteps(text, path.steps);
  path.endsWithSeparator = !text.empty() && IsDosSeparator(text.back());
  return true;
}

namespace {

// The full DOS text of a path in upper case: "C:\", "C:\BBS", "C:\BBS\".
std::string FormatDosPath(const DosPath& path) {
  std::string text;
  text.push_back(static_cast<char>('A' + path.drive));
  text += ":\\";
  for (std::size_t i = 0; i < path.steps.size(); ++i) {
    if (i != 0) text.push_back('\\');
    for (char c : path.steps[i]) text.push_back(UpperAscii(c));
  }
  // Without steps the text already ends in the root's "\", and a second one would give "C:\\".
  if (path.endsWithSeparator && !path.steps.empty()) text.push_back('\\');
  return text;
}

}  // namespace

std::string ExpandDosPath(std::string_view text, const DriveTable& drives) {
  DosPath path;
  if (NormaliseDosPath(text, drives, path)) return FormatDosPath(path);
  std::string same(text);
  for (char& c : same) c = UpperAscii(c);
  return same;
}

}  // namespace bulletix
