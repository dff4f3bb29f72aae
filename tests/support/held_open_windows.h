// Another program on the board holding a file open, for the Windows tests: a
// BBS showing a bulletin, or saving a host record and sharing it with nobody.
// The file is let go when the holder goes away, or after `holdMilliseconds`
// when that is not negative.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

namespace bulletix::testing {

// What the C run-time's fopen shares a file it reads with, and what a program
// written for Windows may share too.
inline constexpr DWORD kShareAsFopen = FILE_SHARE_READ | FILE_SHARE_WRITE;
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD access, DWORD share, int holdMilliseconds = -1);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  // What the open handle reads from its start.
  std::string ReadAll();

 private:
  void LetGo();
  HANDLE volatile handle_ = INVALID_HANDLE_VALUE;
  std::thread letGo_;
};

}  // namespace bulletix::testing
