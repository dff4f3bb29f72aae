#include "platform/growth_rollback.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace bulletix {

namespace {
// Plain values a signal handler may read.
volatile sig_atomic_t armedFd = -1;
off_t armedLength = 0;
}  // namespace

void ArmGrowthRollback(const TextFile& file, off_t lengthBefore) {
  CommitGrowth();
  int fd = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);  // outlives the file's own close
  if (fd < 0) return;
  armedLength = lengthBefore;
  armedFd = fd;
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
