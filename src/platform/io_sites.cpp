/*
 * Expands the I/O site list into one constant table and hands that table out as a read-only span.
 */
#include "platform/io_sites.h"

namespace bulletix {

namespace {
#define BULLETIX_LIST_IO_SITE(name, area, operation, what) io_site::name,
constexpr IoSite kAllSites[] = {BULLETIX_IO_SITES(BULLETIX_LIST_IO_SITE)};
#undef BULLETIX_LIST_IO_SITE
}  // namespace

std::span<const IoSite> AllIoSites() { return kAllSites; }

}  // namespace bulletix
