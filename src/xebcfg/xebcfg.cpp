// xebcfg: creates the host records that bulletix checks for at start-up, for
// a board that runs without the host BBS package (tests, demos, sysops who
// use bulletix on its own). It makes those that are missing and keeps those
// that exist, so that running it again, or once more with --node for another
// node, leaves the records a sysop set up as they are.
//
//   xebcfg [--node N] [--force] [DIR]
//   xebcfg --help | --version
//
// The records' inner layout is our own; bulletix reads them as raw blocks and
// looks at nothing in them but their size:
//   CONFIG.XEB, CONFIG.<N>  6,144 bytes: "XEBCONFG", the layout version (1, 16
//                           bits little-endian), the node (0 in CONFIG.XEB,
//                           N in CONFIG.<N>), zeros.
//   CONSTANT.XEB            1,610 bytes: "XEBCONST", the layout version, zeros.

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drives.h"
#include "dos/host_path.h"
#include "dos/machine.h"
#include "files/file_ops.h"
#include "files/whole_file.h"
#include "host/host_environment.h"
#include "host/host_settings.h"
#include "runtime/signals.h"
#include "runtime/standard_streams.h"
#include "settings/command_texts.h"

namespace {

constexpr std::uint16_t kLayoutVersion = 1;
constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

constexpr const char* kHelp =
    "Usage: xebcfg [--node N] [--force] [DIR]\n"
    "\n"
    "Creates the host records that bulletix checks for at start-up, for a board\n"
    "that runs without the host BBS package:\n"
    "  CONFIG.XEB     6,144 bytes, the configuration record\n"
    "  CONSTANT.XEB   1,610 bytes, the constant record\n"
    "  CONFIG.<N>     6,144 bytes, node N's configuration record (with --node)\n"
    "\n"
    "DIR is the host's system directory. Without it, xebcfg uses the directory\n"
    "that XEB names, taken as bulletix takes it, else the current directory.\n"
    "\n"
    "Options:\n"
    "  --node N   also create CONFIG.<N>, the record of node N (1 to 255)\n"
    "  --force    rewrite the records that exist already\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The records that are missing are created; one that exists (in any case of\n"
    "its name) is kept as it is, unless --force is given. One that bulletix could\n"
    "not read (shorter than its size, a directory, unreadable) is reported, and\n"
    "then nothing is written.\n"
    "\n"
    "Exit status: 0 every record exists, created or kept; 1 a record that exists\n"
    "cannot be used, or the directory or a record cannot be written; 2 bad\n"
    "arguments.\n";

struct Arguments {
  int node = 0;  // 0: no node record
  bool force = false;
  bool help = false;
  bool version = false;
  std::string directory;
  bool directoryGiven = false;
};

void Complain(const std::string& text) { bulletix::WriteStandardError("xebcfg: " + text + "\n"); }

int Usage(const std::string& problem) {
  bulletix::WriteStandardError(bulletix::UsageErrorLines("xebcfg", problem));
  return kStatusUsage;
}

// 1..255 in decimal, or 0 when the text is no such number.
int ParseNode(std::string_view text) {
  if (text.empty() || text.size() > 3) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 255 ? value : 0;
}

// Returns 0 and fills `arguments`, or the usage status after saying why.
// --help and --version are answered where they stand: the arguments after
// them are not read.
int ParseArguments(int argc, char** argv, Arguments& arguments) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      std::string_view nodeValue;
      bool nodeOption = false;
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (argument == "--help" || argument == "-h") {
        arguments.help = true;
        return kStatusDone;
      }
      if (argument == "--version") {
        arguments.version = true;
        return kStatusDone;
      }
      if (argument == "--force") {
        arguments.force = true;
        continue;
      }
      if (argument == "--node") {
        if (i + 1 >= argc) return Usage("--node needs a node number");
        nodeValue = argv[++i];
        nodeOption = true;
      } else if (argument.substr(0, 7) == "--node=") {
        nodeValue = argument.substr(7);
        nodeOption = true;
      }
      if (!nodeOption) return Usage("unknown option '" + std::string(argument) + "'");
      arguments.node = ParseNode(nodeValue);
      if (arguments.node == 0)
        return Usage("the node number must be a whole number from 1 to 255, not '" + std::string(nodeValue) + "'");
      continue;
    }
    if (arguments.directoryGiven) return Usage("only one directory may be given");
    arguments.directory = argument;
    arguments.directoryGiven = true;
  }
  return kStatusDone;
}

// The host directory to write into, or an empty text after saying why not.
std::string TargetDirectory(const Arguments& arguments) {
  if (arguments.directoryGiven) {
    if (bulletix::IsDirectory(arguments.directory)) return arguments.directory;
    Complain(arguments.directory + " is not a directory");
    return {};
  }
  const char* xeb = bulletix::EnvironmentValue("XEB");
  if (xeb == nullptr || *xeb == '\0') return ".";
  // The system directory exactly as bulletix finds it: upper case, trailing
  // blanks removed, expanded on the current drive, matched ignoring case.
  bulletix::BoundedText systemPath = bulletix::SystemPathFrom(xeb, bulletix::ReadDriveTable());
  std::string hostPath;
  if (!bulletix::ResolveHostPath(systemPath.view(), bulletix::PathIntent::kExisting, hostPath) &&
      bulletix::IsDirectory(hostPath))
    return hostPath;
  Complain("the system directory " + systemPath.str() + " that XEB names does not exist");
  return {};
}

std::string RecordBytes(std::string_view signature, std::size_t size, int node) {
  std::string bytes(size, '\0');
  bytes.replace(0, signature.size(), signature);
  bytes[8] = static_cast<char>(kLayoutVersion & 0xFF);
  bytes[9] = static_cast<char>(kLayoutVersion >> 8);
  if (node != 0) bytes[10] = static_cast<char>(node);
  return bytes;
}

// The entry of `name` in `directory` as bulletix would find it: that exact
// name, else the first (in byte order) that equals it ignoring case; empty
// when there is none, or when the directory cannot be searched (writing the
// record then says why).
std::string ExistingEntry(const std::string& directory, const std::string& name) {
  std::string found;
  return bulletix::FindEntryIgnoringCase(directory, name, found) ? std::string() : found;
}

std::string WithThousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

// How the file at `path` reads as a record of `size` bytes, read as bulletix
// reads one: no failure when the whole record is there (a longer file is
// fine: only the record's bytes are read), a short record when the file ends
// inside it (`length` holds what it has), else why it cannot be read (a
// directory, no regular file, what the system said).
struct RecordReading {
  bulletix::Failure failure;
  std::size_t length = 0;
};

RecordReading ReadAsRecord(const std::string& path, std::size_t size) {
  std::string bytes;
  bulletix::Failure failure = bulletix::ReadHostFile(path, bytes, nullptr, size);  // no more than the record is read
  if (failure.cause == bulletix::Cause::kFileTooLarge) return {{}, size};
  if (!failure && bytes.size() < size)
    return {bulletix::FailWith(bulletix::kDiskReadError, bulletix::Cause::kShortRecord), bytes.size()};
  return {failure, bytes.size()};
}

// Only a regular file is ever replaced by a record; a directory, a FIFO or a
// device at a record's name stays, with or without --force.
bool Rewritable(const bulletix::Failure& failure) {
  return failure.cause != bulletix::Cause::kIsDirectory && failure.cause != bulletix::Cause::kNotRegularFile;
}

// Why bulletix could not use `path` as a record of `size` bytes, in words.
std::string ProblemText(const std::string& path, const RecordReading& reading, std::size_t size) {
  switch (reading.failure.cause) {
    case bulletix::Cause::kShortRecord:
      return path + " holds " + WithThousands(reading.length) + " bytes, fewer than a record's " + WithThousands(size) +
             ": bulletix stops at it with runtime error 100";
    case bulletix::Cause::kIsDirectory:
      return path + " is a directory, not a record";
    case bulletix::Cause::kNotRegularFile:
      return path + " is not a regular file, not a record";
    default:
      return "cannot read " + path + ": " + bulletix::CauseText(reading.failure);
  }
}

// A record asked for: what it holds when made, and what stands at its name.
struct Record {
  std::string name;
  std::string bytes;
  std::string existing;  // the entry found, or empty
};

}  // namespace

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::EndProcessOnStopSignals();
  Arguments arguments;
  if (int status = ParseArguments(argc, argv, arguments); status != kStatusDone) return status;
  if (arguments.help) {
    bulletix::WriteStandardOutput(kHelp);
    return kStatusDone;
  }
  if (arguments.version) {
    bulletix::WriteStandardOutput(bulletix::VersionLine("xebcfg"));
    return kStatusDone;
  }

  std::string directory = TargetDirectory(arguments);
  if (directory.empty()) return kStatusFailed;

  std::vector<Record> records = {
      {"CONFIG.XEB", RecordBytes("XEBCONFG", bulletix::kConfigRecordSize, 0), {}},
      {"CONSTANT.XEB", RecordBytes("XEBCONST", bulletix::kConstantRecordSize, 0), {}},
  };
  if (arguments.node != 0)
    records.push_back({"CONFIG." + std::to_string(arguments.node),
                       RecordBytes("XEBCONFG", bulletix::kConfigRecordSize, arguments.node),
                       {}});

  // Every record is looked at before any is written. One that bulletix could
  // not use is never reported as fine: without --force (and, for what is no
  // regular file, even with it) xebcfg says why and writes nothing at all.
  bool refused = false;
  for (Record& record : records) {
    record.existing = ExistingEntry(directory, record.name);
    if (record.existing.empty()) continue;
    RecordReading reading = ReadAsRecord(record.existing, record.bytes.size());
    if (!reading.failure || (arguments.force && Rewritable(reading.failure))) continue;
    Complain(ProblemText(record.existing, reading, record.bytes.size()) +
             (reading.failure.cause == bulletix::Cause::kShortRecord ? "; --force rewrites it" : ""));
    refused = true;
  }
  if (refused) return kStatusFailed;

  // The records that are missing are made; those that exist are kept as they
  // are, or rewritten with --force.
  for (const Record& record : records) {
    bool replacing = !record.existing.empty();
    if (replacing && !arguments.force) {
      bulletix::WriteStandardOutput("Kept " + record.existing + " (exists already)\n");
      continue;
    }
    std::string path = replacing ? record.existing : bulletix::JoinHostPath(directory, record.name);
    // A record is replaced in one step, keeping its name and permissions, so
    // that a reader never finds it half written; a new one is made new.
    bulletix::Failure failure =
        replacing ? bulletix::ReplaceHostFile(path, record.bytes) : bulletix::CreateNewHostFile(path, record.bytes);
    if (failure) {
      Complain("cannot write " + path + ": " + bulletix::CauseText(failure));
      return kStatusFailed;
    }
    // A replaced record keeps the old one's mode, which may forbid reading it.
    if (bulletix::Failure unread = ReadAsRecord(path, record.bytes.size()).failure) {
      Complain(path + " was written, but cannot be read back: " + bulletix::CauseText(unread));
      return kStatusFailed;
    }
    bulletix::WriteStandardOutput(std::string(replacing ? "Replaced " : "Created ") + path + " (" +
                                  WithThousands(record.bytes.size()) + " bytes)\n");
  }
  return kStatusDone;
}
