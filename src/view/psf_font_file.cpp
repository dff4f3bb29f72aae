#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/open_file.h"
#include "view/psf_font.h"

namespace bulletix::view {

namespace {

// Far more than any console font; a file that unpacks to more is no font.
constexpr std::size_t kMaxFontBytes = 8 * 1024 * 1024;

}  // namespace

bool LoadPsfFont(const std::string& path, PsfFont* font, std::string* error) {
  // Opened as every file is (a FIFO or a device is refused, never waited on),
  // then unpacked from its descriptor.
  int fd = -1;
  if (OpenHostFile(path, O_RDONLY, fd) != kDosOk) {
    *error = CauseText(LatestFailureCause());
    return false;
  }
  errno = 0;
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    *error = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  std::string bytes;
  char chunk[16384];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() <= kMaxFontBytes) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  bool failed = got < 0;
  if (failed) {
    int code = 0;
    const char* message = gzerror(file, &code);
    *error = code == Z_ERRNO ? std::strerror(errno) : (message != nullptr ? message : "cannot be read");
  }
  gzclose(file);
  if (failed) return false;
  if (bytes.size() > kMaxFontBytes) {
    *error = "larger than any console font";
    return false;
  }
  return ParsePsfFont(bytes, font, error);
}

bool LoadPsfFontChain(const std::vector<std::string>& paths, PsfFont* font, std::string* error) {
  if (paths.empty()) {
    *error = "no font given";
    return false;
  }
  std::vector<PsfFont> chain(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string reason;
    if (!LoadPsfFont(paths[i], &chain[i], &reason)) {
      *error = "font " + paths[i] + ": " + reason;
      return false;
    }
  }
  std::size_t misfit = 0;
  if (!ChainPsfFonts(chain, font, &misfit)) {
    auto size = [](const PsfFont& f) { return std::to_string(f.width) + "x" + std::to_string(f.height); };
    *error = "font " + paths[misfit] + ": its glyphs are " + size(chain[misfit]) + " pixels, those of " + paths[0] +
             " " + size(chain[0]) + "; only fonts of one size can be chained";
    return false;
  }
  return true;
}

}  // namespace bulletix::view
