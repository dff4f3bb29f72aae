// The rows of an item as plain text, with no colour and no cursor codes: the
// ASC and ASL bulletins, which differ only in the box set of the folder tab.
#pragma once

#include "platform/io_sites.h"
#include "settings/run_settings.h"
#include "writers/bulletin_layout.h"
#include "writers/item_context.h"

namespace bulletix {

// Writes one item in `style` to the format's bulletin, reading its body from
// the news file; `tabBoxes` gives the box set of a folder-tab style. A style
// outside 1 to 7 writes nothing but the clear-screen code and reads no body.
void WritePlainItem(const ItemContext& context, BulletinStyle style, BulletinFormat format,
                    const BoxSet& (*tabBoxes)(BulletinStyle), IoSite rowSite);

}  // namespace bulletix
