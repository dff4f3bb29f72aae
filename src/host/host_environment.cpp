#include "host/host_environment.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/directory_search.h"
#include "dos/dos_error.h"
#include "dos/drives.h"
#include "dos/host_path.h"
#include "dos/io_sites.h"
#include "dos/machine.h"
#include "files/record_file.h"
#include "host/host_settings.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/command_line.h"
#include "settings/text_helpers.h"

namespace bulletix {

namespace {

constexpr std::string_view kConfigBaseName = "CONFIG";
constexpr std::string_view kHostExtension = ".XEB";
constexpr std::string_view kConstantFileName = "CONSTANT.XEB";
constexpr char kMessageMark = static_cast<char>(254);

// Reading one host record: the whole record at once, waiting while another
// program holds the file.
constexpr int kDeniedRetryWaitMilliseconds = 500;
// A denial that never clears (a directory of the record's name, a lock never
// released) ends the run after this many retries, about ten seconds.
constexpr int kDeniedRetryLimit = 20;

struct HostRecordSites {
  IoSite open;
  IoSite read;
  IoSite close;
};

constexpr HostRecordSites kConstantSites{io_site::kHostConstantOpen, io_site::kHostConstantRead,
                                         io_site::kHostConstantClose};
constexpr HostRecordSites kConfigSites{io_site::kHostConfigOpen, io_site::kHostConfigRead, io_site::kHostConfigClose};

// Ends the run with two lines, each behind the mark (character 254), and
// then, when given, a line in words of the program's own.
[[noreturn]] void StopWithoutHost(Console& console, std::string_view first, std::string_view second,
                                  std::string_view words = {}) {
  for (std::string_view text : {first, second}) {
    BoundedText line;
    line.append(kMessageMark);
    line.append(text);
    ConsoleWriteLine(console, line);
  }
  if (!words.empty()) ConsoleWriteDiagnostic(console, ProgramMessage(words));
  EndRun(1);
}

// The words for a missing record: the directory searched, as the host path a
// sysop types, and the command that creates the records there
// ("no CONFIG.XEB in /srv/bbs; create the host records with: xebcfg /srv/bbs").
// `node` is the node whose own record the run looked for first, 0 for none.
std::string MissingRecordWords(std::string_view record, const HostEnvironment& host, int node) {
  std::string words = "no ";
  words += record;
  std::string directory;
  if (Failure error = ResolveHostPath(host.systemPath, PathIntent::kExisting, directory)) {
    // The system directory that XEB names is not there (the configuration
    // record was found in the current directory), as xebcfg would say it.
    words += ": the system directory ";
    words += host.systemPath;
    words += " that XEB names ";
    words += error.code == kFileNotFound || error.code == kPathNotFound ? "does not exist"
                                                                        : "cannot be searched: " + FailureWords(error);
    return words;
  }
  words += " in " + directory + "; create the host records with: xebcfg ";
  if (node != 0) words += "--node " + std::to_string(node) + " ";
  return words + ShellWord(directory);
}

BoundedText Joined(std::string_view first, std::string_view second) {
  BoundedText text(first);
  text.append(second);
  return text;
}

// Fills `record` from the start of the file `name`. An open refused with
// access denied is tried again every 500 ms, up to 20 times, then ends the
// run with 5; any other failure, and a file shorter than the record (100),
// ends the run through the I/O failure report at once.
void ReadHostRecord(std::string_view name, std::span<std::uint8_t> record, const HostRecordSites& sites) {
  RecordFile file;
  for (int retries = 0;; ++retries) {
    Failure error = TryOpenRecordFile(file, name);
    if (!error) break;
    // A lock goes in time; a link that is not trusted stays what it is.
    bool waitable = error.code == kAccessDenied && error.cause != Cause::kUntrustedLink;
    if (!waitable || retries == kDeniedRetryLimit) FailIo(error, sites.open, name);
    WaitMilliseconds(kDeniedRetryWaitMilliseconds);
  }
  Failure error = TryReadRecord(file, record.data(), record.size());
  if (error) FailIo(error, sites.read, name);
  error = TryCloseRecordFile(file);
  if (error) FailIo(error, sites.close, name);
}

// The configuration file to read for the base name ("CONFIG"): CONFIG.<node>
// in the system directory when it exists, else CONFIG.XEB in the current
// directory when it exists (the name is then relative), else the system
// directory's CONFIG.XEB, not searched for.
BoundedText HostConfigFileName(const HostEnvironment& host, std::string_view baseName) {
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

}  // namespace

HostEnvironment StartHostEnvironment(RunState& run) {
  // The 80 x 25 text mode, screen output through the system and the Ctrl-Break
  // switch have nothing to set on Linux: the console is always an 80-column
  // screen, and the signals are handled from the start of the program.
  ConsoleSetAttribute(run.console, kLightGrey);
  ConsoleClearScreen(run.console);
  // The arguments the run does not take as they stand are named on the
  // cleared screen, each on a row of its own, before anything can stop the run.
  BulletixCommandLine line = ReadCommandLine(run.arguments);
  for (const NotedArgument& noted : line.notes)
    ConsoleWriteDiagnostic(run.console, ProgramMessage(ArgumentNoteText(noted)));

  if (!FreeSpaceIsEnough(FreeSpaceOfCurrentDrive())) {
    ConsoleWriteLine(run.console, FreeSpaceMessage(ProgramPath()));
    EndRun(1);
  }

  HostEnvironment host;
  const char* xeb = EnvironmentValue("XEB");
  host.systemPath = SystemPathFrom(xeb != nullptr ? xeb : "", run.names.drives);
  host.nodeNumber = NodeNumberFrom(EnvironmentValue("TASK"), line.nodeOption);

  BoundedText configFile = HostConfigFileName(host, kConfigBaseName);
  Failure searchError;
  if (!FileExists(configFile, &searchError)) {
    if (searchError.code == kPathNotFound)
      StopWithoutHost(run.console, " System Path Invalid.", " Please Change XEB Environment Variable.");
    // The node's own record was looked for first: for a node other than 1 (a
    // board of several nodes) the command makes it too.
    StopWithoutHost(run.console, " CONFIG.XEB not found", " Use XEBCFG.EXE to Create it",
                    MissingRecordWords("CONFIG.XEB", host, host.nodeNumber == 1 ? 0 : host.nodeNumber));
  }
  BoundedText constantFile = Joined(host.systemPath, kConstantFileName);
  if (!FileExists(constantFile))
    StopWithoutHost(run.console, " CONSTANT.XEB not found", " Use XEBCFG.EXE to Create it",
                    MissingRecordWords(kConstantFileName, host, 0));

  ReadHostRecord(constantFile, host.constantRecord, kConstantSites);
  ReadHostRecord(configFile, host.configRecord, kConfigSites);
  return host;
}

}  // namespace bulletix
