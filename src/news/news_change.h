// A change of the news file by another program than maintenance
// (bulletix-news adds and removes items): made under the lock that keeps
// maintenance runs apart (news_maintenance.h), and written as maintenance
// writes its copy, in a new file beside it that is put in place in one step,
// on the disk, with the news file's mode, owner and group. A news file that
// an editor saves while the change is made loses nothing: the change is made
// again on the file as saved.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dos/bounded_text.h"
#include "runtime/console.h"

namespace bulletix {

// What a change makes of the news file's bytes ("" and `exists` false for a
// news file that is not there yet): true and the bytes to write, or false
// when it will not be made (it has said why).
using NewsFileChange = std::function<bool(std::string_view bytes, bool exists, std::string& changed)>;

enum class ChangeOutcome {
  kWritten,
  kRefused,       // the change said no
  kKeptChanging,  // the news file was saved anew in every round
};

// How often a change is made again on a news file saved while it was made.
inline constexpr int kChangeRounds = 5;

ChangeOutcome ChangeNewsFile(Console& console, const BoundedText& newsPath, const NewsFileChange& change);

}  // namespace bulletix
