#include "writers/terminal_codes.h"

namespace bulletix {

void ClearScreen(TextFile& bulletin, BulletinFormat format) {
  constexpr IoSite kSites[kFormatCount] = {io_site::kAnsClearWrite, io_site::kAscClearWrite,
                                           io_site::kAslClearWrite, io_site::kAvtClearWrite,
                                           io_site::kRipClearWrite};
  std::string_view code = format == BulletinFormat::ANS ? std::string_view("\f\x1b[2J") : std::string_view("\f");
  WriteText(bulletin, code, kSites[FormatIndex(format)]);
}

TerminalCode AvatarAttribute(std::uint8_t attribute) {
  TerminalCode code;
  code.append('\x16');
  code.append('\x01');
  code.append(static_cast<char>(attribute & 0x7F));
  return code;
}

TerminalCode AvatarRepeat(char character, std::uint8_t count) {
  TerminalCode code;
  code.append('\x19');
  code.append(character);
  code.append(static_cast<char>(count));
  return code;
}

}  // namespace bulletix
