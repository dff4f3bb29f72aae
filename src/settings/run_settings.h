// Every value of the control file, named by its keyword. Before the control
// file is read every text is empty, every number 0 and every switch off; a
// setting the control file does not give keeps that value. Only the control
// file reader writes these; every other part of the program reads them.
//
// The bulletin formats, always in this order. RIP has a slot of its own (its
// keywords are read) but is never enabled, so no .RIP bulletin is ever made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/bounded_text.h"
#include "dos/io_sites.h"

namespace bulletix {

enum class BulletinFormat : std::uint8_t { ANS, ASC, ASL, AVT, RIP };

inline constexpr std::size_t kFormatCount = 5;
inline constexpr std::array<BulletinFormat, kFormatCount> kAllFormats = {
    BulletinFormat::ANS, BulletinFormat::ASC, BulletinFormat::ASL, BulletinFormat::AVT, BulletinFormat::RIP};

// The formats bulletins are made in: every one but RIP.
inline constexpr std::size_t kBulletinFormatCount = 4;
inline constexpr std::array<BulletinFormat, kBulletinFormatCount> kBulletinFormats = {
    BulletinFormat::ANS, BulletinFormat::ASC, BulletinFormat::ASL, BulletinFormat::AVT};

inline constexpr std::size_t kPathSettingLength = 79;

// A format's settings: the bulletin's name without its extension, and whether
// the control file enabled it.
struct FormatSlot {
  BoundedText path;
  bool enabled = false;
};

inline std::size_t FormatIndex(BulletinFormat format) { return static_cast<std::size_t>(format); }

// ".ANS", ".ASC", ".ASL", ".AVT", ".RIP": added when the bulletin is created.
std::string_view FormatExtension(BulletinFormat format);

// The closing of a bulletin at the end of its pass (one of kBulletinFormats).
IoSite BulletinCloseSite(BulletinFormat format);
// The operation of putting a finished bulletin in its place.
IoSite BulletinPlaceSite(BulletinFormat format);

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
