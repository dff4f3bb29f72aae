// Every value of the control file, named by its keyword. Before the control
// file is read every text is empty, every number 0 and every switch off; a
// setting the control file does not give keeps that value. Only the control
// file reader writes these; every other part of the program reads them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bounded_text.h"
#include "run/bulletin_format.h"

namespace bulletix {

inline constexpr std::size_t kSysopLength = 35;
inline constexpr std::size_t kBbsNameLength = 35;
inline constexpr std::size_t kNewsPathLength = 79;
inline constexpr std::size_t kTitleLength = 80;
inline constexpr std::size_t kPauseTextLength = 30;
inline constexpr std::size_t kPauseCodeLength = 10;
inline constexpr std::size_t kSeparatorLength = 8;

struct RunSettings {
  BoundedText SYSOP;
  BoundedText BBSNAME;
  std::array<FormatSlot, kFormatCount> formats{};  // ANSPATH .. RIPPATH and the enable flags
  BoundedText NEWSPATH;
  bool USECLEAR = false;
  bool USEUSDATE = false;
  bool RUNMAINT = false;
  BoundedText TITLESTR;
  BoundedText PAUSESTR;
  BoundedText PAUSECODE;
  BoundedText SEPARATOR;
  std::uint8_t STYLE = 0;
  std::uint8_t PAUSEFGCOLOUR = 0;
  std::uint8_t BOXCOLOUR = 0;
  std::uint8_t LINE1BGCOLOUR = 0;
  std::uint8_t LINE2BGCOLOUR = 0;
  std::uint8_t HEADERCOLOUR = 0;
  std::uint8_t TITLECOLOUR = 0;
  std::uint8_t MAINTEXTCOLOUR = 0;

  FormatSlot& slot(BulletinFormat format) { return formats[FormatIndex(format)]; }
  const FormatSlot& slot(BulletinFormat format) const { return formats[FormatIndex(format)]; }
};

}  // namespace bulletix
