// The control codes the bulletins carry.
#pragma once

#include "platform/text_file.h"
#include "run/bulletin_format.h"

namespace bulletix {

// Writes the format's clear-screen code, with no line end: the form feed 12,
// and for ANS the form feed followed by ESC "[2J".
void ClearScreen(TextFile& bulletin, BulletinFormat format);

}  // namespace bulletix
