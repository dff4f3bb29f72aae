// The .AVT bulletin, for callers whose terminal understands AVATAR level-0
// codes: colours are set with the attribute code, and every run of one
// repeated character the layout draws (rule dashes, tab lines, the blanks
// that centre or place a text, the pause row's indent) is one repeat code;
// a run of 26 is a repeat of 25 and the character, so that no count is a
// Ctrl-Z.
// Body texts are written as they stand. The writer keeps no colour state: the
// terminal keeps the last attribute across a line end.
#pragma once

#include "writers/bulletin_layout.h"
#include "writers/item_context.h"

namespace bulletix {

void WriteAvatarItem(const ItemContext& context, BulletinStyle style);

}  // namespace bulletix
