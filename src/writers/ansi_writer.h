// The .ANS bulletin: the rows of an item with ANSI colour sequences in front
// of their elements. Style 1 paints each row on its line background and ends
// every item with a colour reset; the folder-tab styles set foregrounds only
// and let the colour state run on from item to item.
#pragma once

#include "writers/bulletin_layout.h"
#include "writers/item_context.h"

namespace bulletix {

void WriteAnsiItem(const ItemContext& context, BulletinStyle style);

}  // namespace bulletix
