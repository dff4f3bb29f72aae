/*
 * Starts a program as a child process with its own arguments, environment and directory, and
 * collects both output streams and the exit status. A feeder thread writes any input while the
 * calling thread reads, so neither side can block the other on a full pipe. Reading ends when both
 * streams close or the time limit passes; only then is the child waited for and the feeder joined.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace bulletix::testing {

namespace {
constexpr auto kTimeLimit = std::chrono::seconds(60);
}

// The pointers borrow the strings' own storage, so the vector passed in must outlive the result
// and stay unchanged. The null at the end is what execve stops at.
std::vector<char*> ExecArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Returns true only if both streams reached their end before the deadline. Both descriptors are
// closed here in either case, so the caller must not close them again.
bool ReadBothToEnd(int first, std::string& firstSink, int second, std::string& secondSink,
                   std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  std::string* sinks[2] = {&firstSink, &secondSink};
  int open = 2;
  while (open > 0) {
    // Worked out afresh each round, so a child that keeps printing cannot push the deadline back.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {  // a terminal whose other side is gone reads EIO
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the slot stays in place and the index still matches
        // its sink.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) ::close(fd.fd);
  return open == 0;
}

// Follows the shell's convention: a child that exits with 2 gives 2, one killed by SIGKILL (9)
// gives 137.
int ShellStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus); }

std::string BulletixBinary() { return BULLETIX_BINARY; }
std::string XebcfgBinary() { return XEBCFG_BINARY; }

#ifdef BULLETIX_EMULATOR_IMAGE
std::string RunningImage(const std::string&) { return BULLETIX_EMULATOR_IMAGE; }
#else
std::string RunningImage(const std::string& binary) { return binary; }
#endif

ProgramResult RunProgram(const std::string& binary, const ProgramRun& run) {
  return RunProgramWithInput(binary, run, std::string());
}

ProgramResult RunProgramWithInput(const std::string& binary, const ProgramRun& run, const std::string& input) {
  int out[2];
  int err[2];
  int in[2] = {-1, -1};
  // Close-on-exec keeps the pipes' original ends out of the new program; the dup2 copies on 0, 1
  // and 2 do not inherit the flag. Without it the child would hold the write end of its own input
  // and never see it end.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // With empty input no pipe is made, and the child reads /dev/null instead.
  if (!input.empty() && ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  // The child gets just these variables and the run's own, so the environment of the test process
  // cannot affect it.
  std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=C"};
  for (const auto& [name, value] : run.env) environment.push_back(name + "=" + value);
  std::vector<std::string> arguments = {binary};
  arguments.insert(arguments.end(), run.args.begin(), run.args.end());
  std::vector<char*> envp = ExecArray(environment);
  std::vector<char*> argv = ExecArray(arguments);

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::dup2(in[0] >= 0 ? in[0] : ::open("/dev/null", O_RDONLY), STDIN_FILENO);
    // Exit status 126 means the directory could not be entered, 127 that the program could not be
    // started. _exit leaves without flushing the stdio buffers copied from the parent.
    if (!run.cwd.empty() && ::chdir(run.cwd.c_str()) != 0) ::_exit(126);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The input is written while the output is read; a child that ends before
  // reading all of it makes the write fail (EPIPE, the signal held back).
  std::thread feeder;
  if (in[0] >= 0) {
    ::close(in[0]);
    // `input` is captured by reference, so the thread has to be joined before this function
    // returns.
    feeder = std::thread([fd = in[1], &input] {
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      for (std::size_t done = 0; done < input.size();) {
        ssize_t n = ::write(fd, input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }

  ProgramResult result;
  // A child still running at the limit is killed, so that the wait below ends; it then reports
  // 137.
  if (!ReadBothToEnd(out[0], result.out, err[0], result.err, std::chrono::steady_clock::now() + kTimeLimit)) {
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (feeder.joinable()) feeder.join();
  result.status = ShellStatus(status);
  return result;
}

}  // namespace bulletix::testing
