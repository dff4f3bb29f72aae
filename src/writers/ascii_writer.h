// The .ASC bulletin: plain code page 437 text, box-drawing characters included.
#pragma once

#include "writers/bulletin_layout.h"
#include "writers/item_context.h"

namespace bulletix {

void WriteAsciiItem(const ItemContext& context, BulletinStyle style);

}  // namespace bulletix
