/*
 * Looks up a format's extension and its two I/O sites in tables indexed by FormatIndex, so each
 * table must keep the order of BulletinFormat.
 */
#include "settings/run_settings.h"

namespace bulletix {

std::string_view FormatExtension(BulletinFormat format) {
  constexpr std::string_view kExtensions[kFormatCount] = {".ANS", ".ASC", ".ASL", ".AVT", ".RIP"};
  return kExtensions[FormatIndex(format)];
}

// The table has no entry for RIP, whose index 4 would lie past its end; pass only members of
// kBulletinFormats.
IoSite BulletinCloseSite(BulletinFormat format) {
  constexpr IoSite kSites[kBulletinFormatCount] = {io_site::kBulletinCloseAns, io_site::kBulletinCloseAsc,
                                                   io_site::kBulletinCloseAsl, io_site::kBulletinCloseAvt};
  return kSites[FormatIndex(format)];
}

IoSite BulletinPlaceSite(BulletinFormat format) {
  constexpr IoSite kSites[kBulletinFormatCount] = {io_site::kBulletinPlaceAns, io_site::kBulletinPlaceAsc,
                                                   io_site::kBulletinPlaceAsl, io_site::kBulletinPlaceAvt};
  return kSites[FormatIndex(format)];
}

}  // namespace bulletix
