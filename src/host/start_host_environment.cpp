/*
 * Brings up the one set of host data the run shares: StartHostEnvironment fills it, and
 * HostConfigFileName and CurrentHostEnvironment read it. The path and node are settled first, then
 * both files are looked for, and their records are read last, so a missing host ends with a
 * message and status 1 rather than an I/O failure. Calls made before the start-up see an empty
 * path and node 1.
 */
#include <string>

#include "host/file_exists.h"
#include "host/host_environment.h"
#include "host/host_records.h"
#include "host/host_settings.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/free_space.h"
#include "platform/os_calls.h"
#include "platform/program_path.h"
#include "platform/run_end.h"
#include "settings/text_helpers.h"

namespace bulletix {

namespace {

constexpr std::string_view kConfigBaseName = "CONFIG";
constexpr std::string_view kHostExtension = ".XEB";
constexpr std::string_view kConstantFileName = "CONSTANT.XEB";
constexpr char kMessageMark = static_cast<char>(254);

constexpr HostRecordSites kConstantSites{io_site::kHostConstantOpen, io_site::kHostConstantRead,
                                         io_site::kHostConstantClose};
constexpr HostRecordSites kConfigSites{io_site::kHostConfigOpen, io_site::kHostConfigRead, io_site::kHostConfigClose};

HostEnvironment host;

// Ends the run with two lines, each behind the mark (character 254).
[[noreturn]] void StopWithoutHost(std::string_view first, std::string_view second) {
  // The texts bring their own leading blank, which keeps the words apart from the mark.
  for (std::string_view text : {first, second}) {
    BoundedText line;
    line.append(kMessageMark);
    line.append(text);
    ConsoleWriteLine(line);
  }
  EndRun(1);
}

BoundedText Joined(std::string_view first, std::string_view second) {
  BoundedText text(first);
  text.append(second);
  return text;
}

}  // namespace

// The reference is to the shared object, so a later StartHostEnvironment changes what its holders
// see.
const HostEnvironment& CurrentHostEnvironment() { return host; }

BoundedText HostConfigFileName(std::string_view baseName) {
  BoundedText nodeFile = Joined(host.systemPath, baseName);
  nodeFile.append(".");
  nodeFile.append(std::to_string(host.nodeNumber));
  if (FileExists(nodeFile)) return nodeFile;
  BoundedText localFile = Joined(baseName, kHostExtension);
  if (FileExists(localFile)) return localFile;
  BoundedText systemFile = Joined(host.systemPath, baseName);
  systemFile.append(kHostExtension);
  return systemFile;
}

void StartHostEnvironment() {
  // The 80 x 25 text mode, screen output through the system and the Ctrl-Break
  // switch have nothing to set on Linux: the console is always an 80-column
  // screen, and the signals are handled from the start of the program.
  ConsoleSetAttribute(kLightGrey);
  ConsoleClearScreen();

  if (!FreeSpaceIsEnough(FreeSpaceOfCurrentDrive())) {
    ConsoleWriteLine(FreeSpaceMessage(ProgramPath()));
    EndRun(1);
  }

  // Clears what an earlier start left, so path, node and records come from this one.
  host = HostEnvironment{};
  const char* xeb = os::EnvironmentValue("XEB");
  host.systemPath = SystemPathFrom(xeb != nullptr ? xeb : "", ReadDriveTable());
  host.nodeNumber = NodeNumberFrom(os::EnvironmentValue("TASK"), FindOption("-N"));

  // Needs systemPath and nodeNumber set above, as the names it tries are built from them.
  BoundedText configFile = HostConfigFileName(kConfigBaseName);
  int searchError = kDosOk;
  // HostConfigFileName hands back its last candidate untested, so the file is looked for here; the
  // search error tells a missing directory from a missing file.
  if (!FileExists(configFile, &searchError)) {
    if (searchError == kPathNotFound)
      StopWithoutHost(" System Path Invalid.", " Please Change XEB Environment Variable.");
    StopWithoutHost(" CONFIG.XEB not found", " Use XEBCFG.EXE to Create it");
  }
  BoundedText constantFile = Joined(host.systemPath, kConstantFileName);
  if (!FileExists(constantFile)) StopWithoutHost(" CONSTANT.XEB not found", " Use XEBCFG.EXE to Create it");

  ReadHostRecord(constantFile, host.constantRecord, kConstantSites);
  ReadHostRecord(configFile, host.configRecord, kConfigSites);
}

}  // namespace bulletix
