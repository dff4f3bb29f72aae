// News maintenance: expired items move from the news file to the .OLD
// archive, current ones to the .TMP maintained copy, which takes the news
// file's place at the end of the run. The bulletins of the same run are still
// made from the news file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/bounded_text.h"
#include "files/replacement.h"
#include "files/text_file.h"
#include "news/date_key.h"
#include "news/news_split.h"
#include "runtime/console.h"
#include "settings/run_settings.h"

namespace bulletix {

struct MaintenanceNames {
  BoundedText archive;  // .OLD
  BoundedText copy;     // .TMP
  BoundedText journal;  // .JNL
};

// How long a run waits for another run that maintains the same news file.
inline constexpr int kMaintenanceLockWaitMilliseconds = 60 * 1000;

// Beside the news file: its directory part (up to the last "\", "/" or ":"),
// its name up to the first "." cut at 8 characters, then ".OLD", ".TMP" or
// ".JNL".
MaintenanceNames MaintenanceFileNames(std::string_view newsPath);

// The names beside the news file, once it is known to be where it can be
// maintained: a news file in a directory that does not exist, or on a drive
// that is not mapped, ends the run with 3, and one named like its own archive
// with 5, before anything is touched.
MaintenanceNames MaintainableNames(const BoundedText& newsPath);
// Opens the archive for appending and takes the lock that keeps the runs
// that change the news file apart (file_ops.h), waiting for it at most
// kMaintenanceLockWaitMilliseconds; false when the archive does not exist
// and `create` is not set. The lock is kept to the end of the run. A failure
// ends the run.
bool OpenLockedArchive(TextFile& archive, std::string_view name, bool create);

// Where the maintained copy goes: over the file a write to the news file
// reaches (a trusted link stays a link, and its target is replaced in its own
// directory), under the copy's name. A link of another user's ends the run.
ReplacementPlan PlanCopyPlace(const BoundedText& newsPath, const MaintenanceNames& names);
// A news file with a second name (a hard link) ends the run (5), and one
// named like its own copy or journal, once the lock is taken.
void RefuseSecondNames(const BoundedText& newsPath);
void RefuseNamesOfTheCopy(const BoundedText& newsPath, const MaintenanceNames& names);

// What a change of the news file by another program (bulletix-news) takes
// first, as maintenance does: the lock (the archive is made when it is
// missing, as the first maintenance would make it), what an earlier run
// left finished, a news file the clean-up set aside put back, and the
// refusals above. Returns where the changed file goes; the lock is kept to
// the end of the run.
ReplacementPlan LockForNewsChange(Console& console, const BoundedText& newsPath, const MaintenanceNames& names);

// Today's date as maintenance compares it: kNoDateKey when the clock is
// outside the years 1980 to 2107 that the news file's dates can express.
DateKey TodayKey(bool usDate);
// The status of a run whose clock is outside those years: maintenance moves
// nothing and ends the run before anything is touched.
inline constexpr int kClockOutOfRangeStatus = 7;
// What the run says then, naming the date it read (without the program's
// name): "today's date 01-01-1970 is outside the years 1980 to 2107 ...".
std::string ClockOutOfRangeText(bool usDate);

// Splits the news file into the archive and `maintainedCopy`, which it leaves
// open and complete; returns the number of items archived. An empty news
// file, or one missing from its directory, ends the run through the
// empty-news clean-up instead. A news file whose directory does not exist, or
// whose drive is not mapped, ends it with runtime error 3 before anything is
// touched.
//
// Runs that maintain one news file never overlap: the archive, which is never
// replaced, is locked first (a later run waits for it up to
// kMaintenanceLockWaitMilliseconds, then ends with 5 having changed nothing),
// and the lock is kept to the end of the run. With the lock taken, what an
// earlier run left behind is finished first (maintenance_journal.h).
std::uint16_t RunNewsMaintenance(Console& console, const RunSettings& settings, TextFile& maintainedCopy);

// The enabled formats whose old bulletin exists now (an empty path setting
// names none): the bulletins the clean-up erases. bulletix-lint asks it too.
std::vector<BulletinFormat> OldBulletinsToErase(const RunSettings& settings);
// The bulletins of `formats` as the run names them (path setting and
// extension): "NEWS.ANS", "NEWS.ANS and NEWS.ASC", "NEWS.ANS, NEWS.ASC and
// NEWS.AVT".
std::string BulletinList(const RunSettings& settings, const std::vector<BulletinFormat>& formats);

}  // namespace bulletix
