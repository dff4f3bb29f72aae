/*
 * Builds the drive table from the environment and the host's current directory. ReadDriveTable
 * first fills in all roots, then picks the deepest root that holds the current directory, and last
 * expresses that directory as DOS steps. The roots must be complete before the choice, since a
 * later letter may have a deeper one.
 */
#include "dos/drives.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "os/os_calls.h"

namespace bulletix {

namespace {

// Roots are later compared with the current directory as plain text, so links are resolved and
// trailing slashes removed here; a slash left at the end would upset the test for a whole step in
// DepthIfHolds.
std::string CanonicalDirectory(const char* value) {
  std::string resolved = os::RealPath(value);
  std::string text = resolved.empty() ? value : resolved;  // one that does not exist yet: every path on it is missing
#if defined(_WIN32)
  for (char& c : text)
    if (c == '\\') c = '/';
  while (!text.empty() && text.back() == '/') text.pop_back();  // "C:/" is the drive "C:"
#else
  if (!resolved.empty()) return resolved;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
#endif
  return text;
}

// Whether `path` starts with `root`: on Windows the file system matches names
// without regard to case.
bool SamePrefix(const std::string& path, const std::string& root) {
#if defined(_WIN32)
  return path.size() >= root.size() && SameNameIgnoringCase(std::string_view(path).substr(0, root.size()), root);
#else
  return path.compare(0, root.size(), root) == 0;
#endif
}

// Number of steps of `root` when it holds `path`, or -1.
int DepthIfHolds(const std::string& root, const std::string& path) {
  // The root "/" ends in its own separator, so the check below for a "/" behind the root would
  // wrongly turn down "/srv".
  if (root == "/") return 0;
  if (!SamePrefix(path, root)) return -1;
  // The match must end at a whole step: "/srv/bbs" does not hold "/srv/bbs2", where the next
  // character is "2".
  if (path.size() != root.size() && path[root.size()] != '/') return -1;
  int depth = 0;
  for (char c : root)
    if (c == '/') ++depth;
  return depth;
}

// Call it only for a root that DepthIfHolds accepted, as the root's length is cut off unchecked.
// Root "/srv/bbs" and path "/srv/bbs/news/in" leave "/news/in", which becomes "NEWS\IN".
std::string DosStepsBelow(const std::string& root, const std::string& path) {
  std::string rest = root == "/" ? path.substr(1) : path.substr(root.size());
  std::string steps;
  for (char c : rest) {
    if (c == '/') {
      if (!steps.empty() && steps.back() != '\\') steps.push_back('\\');
      continue;
    }
    steps.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  if (!steps.empty() && steps.back() == '\\') steps.pop_back();
  if (!steps.empty() && steps.front() == '\\') steps.erase(0, 1);
  return steps;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view name, std::string_view step) {
  // Equal sizes also keep the index below within both names.
  if (name.size() != step.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (LowerAscii(name[i]) != LowerAscii(step[i])) return false;
  return true;
}

DriveTable ReadDriveTable() {
  DriveTable table;
#if defined(_WIN32)
  const std::uint32_t existingDrives = os::ExistingDrives();
#endif
  for (int letter = 0; letter < 26; ++letter) {
    std::string name = "BULLETIX_DRIVE_";
    name.push_back(static_cast<char>('A' + letter));
    const char* value = os::EnvironmentValue(name.c_str());
    // A variable that is set but empty counts as not set, so the default applies.
    if (value != nullptr && *value != '\0') {
      table.roots[static_cast<std::size_t>(letter)] = CanonicalDirectory(value);
    } else {
#if defined(_WIN32)
      // The drives are Windows's own.
      if ((existingDrives & (1U << letter)) != 0) {
        table.roots[static_cast<std::size_t>(letter)] = {static_cast<char>('A' + letter), ':'};
      }
#else
      if (letter == 'C' - 'A' || letter == 'Z' - 'A') table.roots[static_cast<std::size_t>(letter)].assign(1, '/');
#endif
    }
  }

  table.hostCurrentDirectory = os::CurrentDirectory();
  if (table.hostCurrentDirectory.empty()) return table;  // no current directory: no current drive

  int bestDepth = -1;
  for (int letter = 0; letter < 26; ++letter) {
    const std::string& root = table.roots[static_cast<std::size_t>(letter)];
    if (root.empty()) continue;
    int depth = DepthIfHolds(root, table.hostCurrentDirectory);
    // With C: and Z: at "/" and D: at "/srv/bbs", the directory "/srv/bbs/news" gives depths 0, 0
    // and 2, so D: is chosen. Without D:, C: would win over Z:.
    if (depth > bestDepth) {  // strictly deeper: on a tie the earlier letter stays
      bestDepth = depth;
      table.currentDrive = letter;
    }
  }
  // When no root holds the directory, the drive stays -1 and NormaliseDosPath refuses texts that
  // name no drive.
  if (table.currentDrive >= 0)
    table.currentDirectory =
        DosStepsBelow(table.roots[static_cast<std::size_t>(table.currentDrive)], table.hostCurrentDirectory);
  return table;
}

}  // namespace bulletix
