/*
 * Opens an existing file with the given access and sharing, and closes it either from a timer
 * thread or in the destructor.
 */
#include "support/held_open_windows.h"

#include <stdexcept>

namespace bulletix::testing {

HeldOpen::HeldOpen(const std::string& path, DWORD access, DWORD share, int holdMilliseconds) {
  handle_ = ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("another program could not open " + path);
  if (holdMilliseconds >= 0) {
    letGo_ = std::thread([this, holdMilliseconds] {
      ::Sleep(static_cast<DWORD>(holdMilliseconds));
      LetGo();
    });
  }
}

HeldOpen::~HeldOpen() {
  // The thread uses this object, so it must end first; a timed holder therefore blocks here until
  // its time is up.
  if (letGo_.joinable()) letGo_.join();
  LetGo();
}

std::string HeldOpen::ReadAll() {
  std::string bytes;
  ::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(handle_, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  return bytes;
}

void HeldOpen::LetGo() {
  // Swapping in the invalid value atomically lets the timer thread and the destructor both call
  // this, yet the handle is closed once.
  HANDLE handle = ::InterlockedExchangePointer(&handle_, INVALID_HANDLE_VALUE);
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
}

}  // namespace bulletix::testing
