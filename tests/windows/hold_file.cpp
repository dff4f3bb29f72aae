// Holds a file open as another program on the board would, for the tests of
// the Windows build: `hold_file FILE SECONDS [lock|deny-delete]`. "lock" takes
// a record lock on its first bytes, as a host package locks a record it
// writes; "deny-delete" opens it without delete sharing, as a node showing a
// bulletin may, so that it cannot be replaced meanwhile. Prints "holding"
// once it holds the file.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: hold_file FILE SECONDS [lock|deny-delete]\n", stderr);
    return 2;
  }
  bool lock = argc > 3 && std::wcscmp(argv[3], L"lock") == 0;
  HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open: error %lu\n", ::GetLastError());
    return 1;
  }
  OVERLAPPED where{};
  if (lock && !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 16, 0, &where)) {
    std::fprintf(stderr, "hold_file: cannot lock: error %lu\n", ::GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(_wtoi(argv[2])) * 1000);
  ::CloseHandle(file);
  return 0;
}
