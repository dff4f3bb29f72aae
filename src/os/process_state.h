// The process's own words: the one record of what must be reached where no
// run is passed, by a stop signal's handler (or the Windows stop handler's
// thread) above all. Everything else a run changes is in its RunState
// (run_state.h), handed down to the procedures that use it.
//
// What the stop handlers read keeps to their rules: a word they read is
// volatile std::sig_atomic_t, or a lock-free atomic; a path is written out
// before the word that makes it count is set, and that word is cleared before
// the path is written again. The record is constant-initialized: it is whole
// before the first line of main, whenever a stop comes.
#pragma once

#include <atomic>
#include <climits>
#include <csignal>
#include <string>
#include <string_view>

#include "os/os_types.h"

namespace bulletix {

struct Failure;
struct IoSite;
struct NameCaches;
struct RunState;
struct TextFile;

// The backend tells the layer above of each name it makes (a file created,
// or renamed to) and each name gone (removed, or renamed away), for the run's
// listings of directories (host_path.h); a notice not registered is not
// given.
struct NameNotices {
  void (*made)(const std::string& hostPath) = nullptr;
  void (*gone)(const std::string& hostPath) = nullptr;
  void (*moved)(const std::string& from, const std::string& to) = nullptr;
};

// A path a signal handler may read.
struct SignalSafePath {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

// The archive whose growth an ending before the commit cuts back, the
// journal that records it, and the lock that keeps maintenance runs apart
// (rollback.h). Each word is volatile, so the compiler keeps the order of
// their stores (the length before the flag that arms it).
struct KeptGrowth {
  volatile std::sig_atomic_t keptFd = -1;
  volatile off_t armedLength = 0;
  volatile std::sig_atomic_t armed = 0;
  volatile std::sig_atomic_t mayHaveGrown = 0;  // set once the journal is on the disk
  SignalSafePath journal;
  SignalSafePath journalDirectory;
  // The holder removes the lock file before it lets go of the lock: a run
  // that was waiting finds, once it has the lock, that the name no longer
  // leads to the file it locked, and locks what the name leads to now.
  volatile std::sig_atomic_t keptLockFd = -1;
  SignalSafePath lockFile;
  // Read by the orderly ending alone, for its words; held in place, not in
  // std::string, so that the record stays constant-initialized with every
  // compiler of the project (a name is cut at the bound of a path).
  char journalName[PATH_MAX] = {};
  char keptName[PATH_MAX] = {};
  char keptNewsName[PATH_MAX] = {};
  bool undoSaidByTheRun = false;
};

// A temporary's slot, or the slot of the file set aside. Its state is one
// atomic word (lock-free, so a signal handler and the Windows stop handler's
// thread may read it): free, named (registered, but what stands at the path
// is not this run's), or made (the run's own file, which an ending removes,
// or puts back). The paths are written before the state that makes them
// count.
enum TemporaryState : int { kFree = 0, kNamed = 1, kMade = 2 };
static_assert(std::atomic<int>::is_always_lock_free, "the stop handlers read a temporary's state");
struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
struct SetAsideSlot {
  std::atomic<int> state{kFree};
  char aside[PATH_MAX] = {};
  char name[PATH_MAX] = {};
};
inline constexpr int kTemporarySlots = 8;

static_assert(std::atomic<const char*>::is_always_lock_free, "the stop handler reads the farewell");

#if defined(_WIN32)
// What the Windows backend (os_calls_win32.cpp) keeps for the process, in the
// words this header may name: a handle is a void*, a console mode an unsigned
// long.
//
// A descriptor is a slot of the table of handles (0, 1 and 2 are the standard
// handles while their slots are empty). The run's own thread alone writes the
// table; the stop handler's thread reads the handles, once it has suspended
// the run's thread.
struct WindowsDescriptor {
  void* handle = nullptr;
  bool append = false;     // every write goes to the end of the file
  bool directory = false;  // opened to be synced, never read
};
inline constexpr int kWindowsDescriptors = 512;
static_assert(std::atomic<void*>::is_always_lock_free, "the stop handler's thread reads the handles it is given");
struct WindowsBackendState {
  WindowsDescriptor descriptors[kWindowsDescriptors];
  // The console whose mode StartTerminalSequences changed, and its mode
  // before: EndTerminalSequences may run on the stop handler's thread.
  std::atomic<void*> sequencesConsole{nullptr};
  std::atomic<unsigned long> modeBeforeSequences{0};
  // The run's thread, which the stop handler suspends, and the handler the
  // stop events go to; set as the handler is installed.
  std::atomic<void*> runThread{nullptr};
  std::atomic<bool (*)(os::StopEvent)> stopHandler{nullptr};
};
#endif

struct ProcessState {
  // The run in progress (BeginRun), which the endings and the stop handler
  // end; nullptr outside a run.
  RunState* run = nullptr;
  // The run's names (host_path.h) and its list of open text files
  // (text_file.h), given to the layers that keep them as the run begins;
  // nullptr outside a run, when no names are kept and the files opened are
  // listed in the record's own list.
  NameCaches* names = nullptr;
  TextFile** openFiles = nullptr;
  TextFile* openFilesOutsideARun = nullptr;
  // How a file operation that cannot go on ends the run (io_failure.h).
  void (*ioFailureEnding)(const Failure& failure, const IoSite& site, std::string_view fileName) = nullptr;
  NameNotices nameNotices;
  KeptGrowth growth;
  TemporarySlot temporaries[kTemporarySlots];
  SetAsideSlot setAside;
  // What a companion's stop handler writes before the process ends (a static
  // text, or nullptr for none).
  std::atomic<const char*> stopFarewell{nullptr};
#if defined(_WIN32)
  // Holds in force (HoldStopSignals), and a stop that came during one: the
  // event plus one, or 0 for none.
  std::atomic<int> holds{0};
  std::atomic<int> pendingStop{0};
  // How a stop held back ends the process as the hold is released: the stop
  // handler's ending, registered with it.
  void (*endHeldStop)(int event) = nullptr;
  // How a stop ends the process: as a run of bulletix (255, what it has not
  // committed undone), or as a companion (EndProcessOnStopSignals).
  std::atomic<bool> endsAsCompanion{false};
  // The backend's descriptors, and the console's and the stop thread's words.
  WindowsBackendState backend;
#endif
#ifdef BULLETIX_TESTING
  // A harness runs a whole run in-process: the ending hands control back to
  // it, and the failure report goes to its text.
  bool harnessActive = false;
  std::string* harnessReport = nullptr;
#endif
};

extern ProcessState processState;

}  // namespace bulletix
