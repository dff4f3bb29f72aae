/*
 * Gives the shared plain writer the .ASC format and the style's own box set.
 */
#include "writers/ascii_writer.h"

#include "writers/plain_writer.h"

namespace bulletix {

void WriteAsciiItem(const ItemContext& context, BulletinStyle style) {
  WritePlainItem(context, style, BulletinFormat::ASC, BoxSetOfStyle, io_site::kAscRowWrite);
}

}  // namespace bulletix
