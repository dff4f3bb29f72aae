// The input is never written to: zlib may take it as const.
#define ZLIB_CONST
#include <zlib.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "files/whole_file.h"
#include "view/psf_font.h"
#include "view/psf_font_for_tests.h"

namespace bulletix::view {

namespace {

// Far more than any console font; a file that unpacks to more is no font.
constexpr std::size_t kMaxFontBytes = 8 * 1024 * 1024;
constexpr const char* kTooLarge = "larger than any console font";

bool StartsGzipMember(std::string_view bytes) {
  return bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// Unpacks the gzip'd `packed` in memory as zlib's gzip reader would: member
// after member, what follows the last member ignored, and a file cut short
// giving what it holds (the font's own checks then find it short). A failure
// with zlib's reason when the data are damaged.
Failure Gunzip(std::string_view packed, std::string& bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) {  // 15 + 16: a gzip header, not a zlib one
    return FailInWords("out of memory");
  }
  stream.next_in = reinterpret_cast<const Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  char chunk[16384];
  Failure failure;
  while (bytes.size() <= kMaxFontBytes) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    int result = inflate(&stream, Z_NO_FLUSH);
    bytes.append(chunk, sizeof chunk - stream.avail_out);
    if (result == Z_STREAM_END) {
      std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
      if (!StartsGzipMember(rest)) break;
      inflateReset(&stream);
      continue;
    }
    if (result == Z_BUF_ERROR) break;  // cut short: no input left
    if (result != Z_OK) {
      failure = FailInWords(result == Z_MEM_ERROR   ? "out of memory"
                            : stream.msg != nullptr ? stream.msg
                                                    : "compressed data error");
      break;
    }
  }
  inflateEnd(&stream);
  return failure;
}

}  // namespace

Failure LoadPsfFont(const std::string& path, PsfFont* font) {
  // Read as every file is (a FIFO or a device is refused, never waited on),
  // then unpacked in memory; a file that is not gzip'd is the font itself.
  std::string file;
  if (Failure failure = ReadHostFile(path, file)) {
    if (failure.cause == Cause::kFileTooLarge) failure.words = kTooLarge;
    return failure;
  }
  std::string bytes;
  if (!StartsGzipMember(file)) {
    bytes = std::move(file);
  } else if (Failure failure = Gunzip(file, bytes)) {
    return failure;
  }
  if (bytes.size() > kMaxFontBytes) {
    return FailInWords(kTooLarge);
  }
  return ParsePsfFont(bytes, font);
}

Failure LoadPsfFontChain(const std::vector<std::string>& paths, PsfFont* font) {
  if (paths.empty()) {
    return FailInWords("no font given");
  }
  std::vector<PsfFont> chain(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (Failure failure = LoadPsfFont(paths[i], &chain[i])) {
      return FailInWords("font " + paths[i] + ": " + CauseText(failure));
    }
  }
  std::size_t misfit = 0;
  if (!ChainPsfFonts(chain, font, &misfit)) {
    auto size = [](const PsfFont& f) { return std::to_string(f.width) + "x" + std::to_string(f.height); };
    return FailInWords("font " + paths[misfit] + ": its glyphs are " + size(chain[misfit]) + " pixels, those of " +
                       paths[0] + " " + size(chain[0]) + "; only fonts of one size can be chained");
  }
  return {};
}

}  // namespace bulletix::view
