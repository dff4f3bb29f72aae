// The .ASL bulletin: plain text drawn with 7-bit characters only; every
// folder-tab style uses the plain box set.
#pragma once

#include "writers/bulletin_layout.h"
#include "writers/item_context.h"

namespace bulletix {

void WriteAslItem(const ItemContext& context, BulletinStyle style);

}  // namespace bulletix
