// The one place where the program calls the operating system's file services.
// Each call returns its result as the host does (-1 and errno on failure) and
// retries a call interrupted by a signal. In test builds every call first asks
// the fault injector, so a test can make the Nth file operation of a run fail.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace bulletix::os {

int Open(const std::string& path, int flags, mode_t mode = 0666);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
// Writes all of `size` bytes, or fails.
bool WriteAll(int fd, const void* buffer, std::size_t size);
int Close(int fd);
int Fstat(int fd, struct stat* info);
int Stat(const std::string& path, struct stat* info);
int Lstat(const std::string& path, struct stat* info);
int Truncate(int fd, off_t length);
off_t SeekEnd(int fd);
int Unlink(const std::string& path);
int Rename(const std::string& from, const std::string& to);
int Fsync(int fd);
DIR* OpenDirectory(const std::string& path);
// Returns the next entry name, or nullptr at the end (errno 0) or on an error.
const char* ReadDirectory(DIR* dir);
void CloseDirectory(DIR* dir);

}  // namespace bulletix::os

namespace bulletix::os {
// Releases a descriptor after a failure, when there is nothing left to check.
void Discard(int fd);
}  // namespace bulletix::os
