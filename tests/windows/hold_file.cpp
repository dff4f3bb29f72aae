// Holds a file open as another program on the board would, for the tests of
// the Windows build: `hold_file FILE SECONDS [lock|deny-delete|in-use]`.
// "lock" takes a record lock on its first bytes, as a host package locks a
// record it writes; "deny-delete" opens it without delete sharing, as a node
// showing a bulletin may, so that it cannot be replaced meanwhile; "in-use"
// takes the lock that a run writing its temporary holds (one byte far past
// any end, as the platform layer's own locks). Prints "holding" once it holds
// the file.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: hold_file FILE SECONDS [lock|deny-delete|in-use]\n", stderr);
    return 2;
  }
  bool lock = argc > 3 && std::wcscmp(argv[3], L"lock") == 0;
  bool inUse = argc > 3 && std::wcscmp(argv[3], L"in-use") == 0;
  HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open: error %lu\n", ::GetLastError());
    return 1;
  }
  OVERLAPPED where{};
  if (inUse) where.OffsetHigh = 0x7FFFFFFF;
  if ((lock || inUse) &&
      !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, inUse ? 1 : 16, 0, &where)) {
    std::fprintf(stderr, "hold_file: cannot lock: error %lu\n", ::GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(_wtoi(argv[2])) * 1000);
  ::CloseHandle(file);
  return 0;
}
