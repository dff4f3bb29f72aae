// A writer's pen on its bulletin: every write goes to the one file and, when
// it fails, reports the writer's own operation code.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/io_sites.h"
#include "platform/text_file.h"

namespace bulletix {

struct BulletinOut {
  TextFile& file;
  IoSite site;

  void text(std::string_view text) const { WriteText(file, text, site); }
  void repeat(char c, std::size_t count) const;
  // A body line on its row: cut to `width` characters, or filled up to them
  // with blanks. Written as it stands, with no padded copy made first.
  void field(std::string_view text, std::size_t width) const {
    text = text.substr(0, width);
    WriteText(file, text, site);
    repeat(' ', width - text.size());
  }
  // Every row ends with CR LF.
  void endRow() const { WriteText(file, "\r\n", site); }
};

}  // namespace bulletix
