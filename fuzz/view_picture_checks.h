// What every bulletix-view decoder must give for any input: a picture inside
// its bounds whose terminal and HTML output can be made; and, for the .ANS
// and .AVT bulletins bulletix itself writes, a picture of the items' rows in
// the colours of the settings. The fuzz targets of the decoders share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/run_settings.h"
#include "view/screen_model.h"

namespace bulletix::fuzz {

// Aborts (a finding for libFuzzer) when the picture decoded from `inputSize`
// bytes breaks a bound; renders every row for the terminal and the whole
// picture as an HTML page.
void CheckDecodedPicture(const view::Picture& picture, std::size_t inputSize);

// Takes the input as a board as well (bulletin_model.h), makes its bulletin
// in `format` (ANS or AVT) with a whole run, decodes it with `decode` and
// aborts when the picture is not that of the board's items: every row on its
// screen (an item's clear starts one), its characters, and each in the colour
// of its part of the layout, with no warning. Boards whose texts the viewer
// would not show as they stand (control bytes, the format's code bytes, a
// Ctrl-Z attribute in .AVT) and pictures past the viewer's rows are checked
// for their bounds only.
void CheckBulletinPicture(const std::uint8_t* data, std::size_t size, BulletinFormat format,
                          view::Picture (*decode)(std::string_view bytes));

}  // namespace bulletix::fuzz
