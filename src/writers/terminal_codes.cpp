#include "writers/terminal_codes.h"

namespace bulletix {

void ClearScreen(TextFile& bulletin, BulletinFormat format) {
  constexpr IoSite kSites[kFormatCount] = {io_site::kAnsClearWrite, io_site::kAscClearWrite, io_site::kAslClearWrite,
                                           io_site::kAvtClearWrite, io_site::kRipClearWrite};
  std::string_view code = format == BulletinFormat::ANS ? std::string_view("\f\x1b[2J") : std::string_view("\f");
  WriteText(bulletin, code, kSites[FormatIndex(format)]);
}

}  // namespace bulletix
