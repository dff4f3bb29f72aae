/*
 * Shares the plain writer with .ASC, but passes a box-set chooser that ignores the style it is
 * given.
 */
#include "writers/asl_writer.h"

#include "writers/plain_writer.h"

namespace bulletix {

namespace {
const BoxSet& AlwaysPlain(BulletinStyle /*style*/) { return PlainBoxSet(); }
}  // namespace

void WriteAslItem(const ItemContext& context, BulletinStyle style) {
  WritePlainItem(context, style, BulletinFormat::ASL, AlwaysPlain, io_site::kAslRowWrite);
}

}  // namespace bulletix
