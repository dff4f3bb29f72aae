/*
 * Sends a run of one character to the pen's file.
 */
#include "writers/bulletin_out.h"

namespace bulletix {

void BulletinOut::repeat(char c, std::size_t count) const { WriteRepeated(file, c, count, site); }

}  // namespace bulletix
