/*
 * Reduces a directory search to yes or no; a caller that needs the reason for a no passes
 * searchError.
 */
#include "host/file_exists.h"

#include "platform/bounded_text.h"
#include "platform/directory_search.h"
#include "platform/dos_error.h"
#include "platform/text_file.h"

namespace bulletix {

bool FileExists(std::string_view name, int* searchError) {
  BoundedText cut(name, kMaxFileNameLength);
  int error = SearchDirectory(cut.view());
  if (searchError != nullptr) *searchError = error;
  return error == kDosOk;
}

}  // namespace bulletix
