#include "writers/bulletin_out.h"

namespace bulletix {

void BulletinOut::text(std::string_view text) const { WriteText(file, text, site); }

void BulletinOut::repeat(char c, std::size_t count) const { WriteRepeated(file, c, count, site); }

void BulletinOut::endRow() const { WriteLineEnd(file, site); }

}  // namespace bulletix
