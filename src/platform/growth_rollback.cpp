#include "platform/growth_rollback.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/dos_error.h"

namespace bulletix {

namespace {
// Values a signal handler may read. Both are volatile, so the length is
// stored before the descriptor that makes it count.
volatile sig_atomic_t armedFd = -1;
volatile off_t armedLength = 0;
}  // namespace

int ArmGrowthRollback(const TextFile& file, off_t lengthBefore) {
  CommitGrowth();
  int fd = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);  // outlives the file's own close
  if (fd < 0) return DosErrorFromErrno(errno, HostCallKind::kOpen);
  armedLength = lengthBefore;
  armedFd = fd;
  return kDosOk;
}

void CommitGrowth() {
  int fd = armedFd;
  armedFd = -1;
  if (fd >= 0) ::close(fd);
}

void RollBackGrowth() {
  int fd = armedFd;
  if (fd < 0) return;
  armedFd = -1;
  [[maybe_unused]] int ignored = ::ftruncate(fd, armedLength);
  ::close(fd);
}

}  // namespace bulletix
