// The operation codes of the I/O failure report ("Runtime error 002 at
// 0002:0010."). Every place that performs a checked file operation has its own
// code, so a sysop can tell from the report which operation failed; the list
// is printed in docs/runtime-errors.md and a test keeps the two in step.
//
// The first four digits name the area (0001 run, 0002 news file, 0003
// bulletins, 0004 host, 0005 bulletix-lint, 0006 bulletix-news), the last four the operation
// within it.
#pragma once

#include <cstdint>
#include <span>

namespace bulletix {

// Expands one table of operation codes twice: into a named constant per row in io_site, and into
// an array of all the rows. Code that performs an operation can refer to its constant by name,
// while code that goes through the whole list takes AllIoSites. As both come from the same rows, a
// row added to or removed from BULLETIX_IO_SITES changes both at once. Everything is built at
// compile time and is read-only, so no start-up order or locking is involved.
struct IoSite {
  // The four digits before the colon. This field and `operation` have the same type and the rows
  // fill the struct by position, so exchanging the two declarations would still compile and turn
  // 0002:0010 into 0010:0002.
  std::uint16_t area;
  // Unique only together with `area`: 0x0010 occurs in each of the six areas, so code that
  // compares sites has to compare both numbers.
  std::uint16_t operation;
  // Points at a string literal, which lives as long as the program: copying an IoSite copies only
  // the pointer, and nobody frees it. The rows hold a verb phrase without a full stop; those of
  // areas 0005 and 0006 begin with the tool's name and a colon.
  const char* what;
};

// clang-format off
#define BULLETIX_IO_SITES(X)                                                                     \
  X(kControlFileOpen,   0x0001, 0x0010, "open the control file")                                \
  X(kControlFileRead,   0x0001, 0x0011, "read a line of the control file")                      \
  X(kControlFileEnd,    0x0001, 0x0012, "test for the end of the control file")                 \
  X(kControlFileClose,  0x0001, 0x0013, "close the control file")                               \
  X(kBulletinCloseAns,  0x0001, 0x0021, "close the finished .ANS bulletin")        \
  X(kBulletinCloseAsc,  0x0001, 0x0022, "close the finished .ASC bulletin")        \
  X(kBulletinCloseAsl,  0x0001, 0x0023, "close the finished .ASL bulletin")        \
  X(kBulletinCloseAvt,  0x0001, 0x0024, "close the finished .AVT bulletin")        \
  X(kNewsCloseAtEnd,    0x0001, 0x0030, "close, at the end of the run, the news file")            \
  X(kCopySync,          0x0001, 0x0031, "write to disk and close the .TMP maintained copy")  \
  X(kCopyRename,        0x0001, 0x0032, "rename over the news file the .TMP maintained copy")   \
  X(kCopyDirectorySync, 0x0001, 0x0033, "write to disk, after the rename, the directory of the .TMP maintained copy") \
  X(kBulletinPlaceAns,  0x0001, 0x0026, "put in the old one's place the finished .ANS bulletin") \
  X(kBulletinPlaceAsc,  0x0001, 0x0027, "put in the old one's place the finished .ASC bulletin") \
  X(kBulletinPlaceAsl,  0x0001, 0x0028, "put in the old one's place the finished .ASL bulletin") \
  X(kBulletinPlaceAvt,  0x0001, 0x0029, "put in the old one's place the finished .AVT bulletin") \
  X(kPassOpen,          0x0002, 0x0010, "open for a bulletin pass the news file")               \
  X(kPassRead,          0x0002, 0x0011, "read, in a bulletin pass, a line of the news file")      \
  X(kPassEnd,           0x0002, 0x0012, "test, in a bulletin pass, for the end of the news file") \
  X(kNewsDirectory,     0x0002, 0x0033, "find, before maintenance, the directory of the news file") \
  X(kMaintenanceMeasure, 0x0002, 0x0020, "measure, before maintenance, the news file")          \
  X(kMaintenanceOpen,   0x0002, 0x0021, "open for maintenance the news file")                   \
  X(kMaintenanceRead,   0x0002, 0x0022, "read, in maintenance, a line of the news file")          \
  X(kMaintenanceEnd,    0x0002, 0x0023, "test, in maintenance, for the end of the news file")     \
  X(kMaintenanceClose,  0x0002, 0x0024, "close, after maintenance, the news file")                \
  X(kArchiveOpen,       0x0002, 0x0025, "open for appending the .OLD archive")                  \
  X(kArchiveCreate,     0x0002, 0x0026, "create the .OLD archive")                              \
  X(kArchiveWrite,      0x0002, 0x0027, "write an expired item to the .OLD archive")            \
  X(kArchiveClose,      0x0002, 0x0028, "write to disk and close the .OLD archive")          \
  X(kCopyCreate,        0x0002, 0x0029, "create the .TMP maintained copy")                      \
  X(kCopyWrite,         0x0002, 0x002A, "write a current item to the .TMP maintained copy")     \
  X(kMaintenanceLock,   0x0002, 0x002B, "take the lock that keeps maintenance runs apart on the .OLD archive") \
  X(kJournalWrite,      0x0002, 0x002C, "write to disk, before the archive grows, the maintenance journal") \
  X(kJournalRead,       0x0002, 0x002D, "read an earlier run's maintenance journal") \
  X(kJournalUndo,       0x0002, 0x002E, "undo an earlier, stopped run's additions to the .OLD archive") \
  X(kJournalRemove,     0x0002, 0x002F, "remove an earlier run's maintenance journal") \
  X(kJournalSetAside,   0x0002, 0x003B, "set aside an earlier run's maintenance journal") \
  X(kNewsReplacePlan,   0x0002, 0x0032, "prepare to replace the news file") \
  X(kCleanupErase,      0x0002, 0x0030, "erase, as there is no news, an old bulletin")          \
  X(kCleanupEraseNews,  0x0002, 0x0031, "erase the empty news file")                            \
  X(kNewsLinks,         0x0002, 0x0040, "maintain, as one of its names, the news file")         \
  X(kAnsRowWrite,       0x0003, 0x0010, "write a row to the .ANS bulletin")                     \
  X(kAnsClearWrite,     0x0003, 0x0011, "write the clear-screen code to the .ANS bulletin")     \
  X(kAnsResetWrite,     0x0003, 0x0012, "write the colour reset to the .ANS bulletin")          \
  X(kAscRowWrite,       0x0003, 0x0020, "write a row to the .ASC bulletin")                     \
  X(kAscClearWrite,     0x0003, 0x0021, "write the clear-screen code to the .ASC bulletin")     \
  X(kAslRowWrite,       0x0003, 0x0030, "write a row to the .ASL bulletin")                     \
  X(kAslClearWrite,     0x0003, 0x0031, "write the clear-screen code to the .ASL bulletin")     \
  X(kAvtRowWrite,       0x0003, 0x0040, "write a row to the .AVT bulletin")                     \
  X(kAvtClearWrite,     0x0003, 0x0041, "write the clear-screen code to the .AVT bulletin")     \
  X(kEarlierTemporaryMake, 0x0003, 0x0050, "make, as a later bulletin needed its own, the temporary of the bulletin") \
  X(kHostConstantOpen,  0x0004, 0x0010, "open the host constant record")                    \
  X(kHostConstantRead,  0x0004, 0x0011, "read the host constant record")                    \
  X(kHostConstantClose, 0x0004, 0x0012, "close the host constant record")                   \
  X(kHostConfigOpen,    0x0004, 0x0020, "open the host configuration record")        \
  X(kHostConfigRead,    0x0004, 0x0021, "read the host configuration record")        \
  X(kHostConfigClose,   0x0004, 0x0022, "close the host configuration record") \
  X(kLintControlRead,   0x0005, 0x0010, "bulletix-lint: read a line of the control file")       \
  X(kLintControlEnd,    0x0005, 0x0011, "bulletix-lint: test for the end of the control file")  \
  X(kLintControlClose,  0x0005, 0x0012, "bulletix-lint: close the control file")                \
  X(kLintPassOpen,      0x0005, 0x0020, "bulletix-lint: open, to read it as the bulletins do, the news file") \
  X(kLintPassRead,      0x0005, 0x0021, "bulletix-lint: read, as the bulletins do, a line of the news file") \
  X(kLintPassEnd,       0x0005, 0x0022, "bulletix-lint: test, as the bulletins do, for the end of the news file") \
  X(kLintPassClose,     0x0005, 0x0023, "bulletix-lint: close, after reading it as the bulletins do, the news file") \
  X(kLintMaintenanceOpen,  0x0005, 0x0030, "bulletix-lint: open, to read it as maintenance does, the news file") \
  X(kLintMaintenanceRead,  0x0005, 0x0031, "bulletix-lint: read, as maintenance does, a line of the news file") \
  X(kLintMaintenanceEnd,   0x0005, 0x0032, "bulletix-lint: test, as maintenance does, for the end of the news file") \
  X(kLintMaintenanceClose, 0x0005, 0x0033, "bulletix-lint: close, after reading it as maintenance does, the news file") \
  X(kNewsToolRead,      0x0006, 0x0010, "bulletix-news: read the news file")                   \
  X(kNewsChangeRead,    0x0006, 0x0020, "bulletix-news: read, to change it, the news file")     \
  X(kNewsChangeCreate,  0x0006, 0x0021, "bulletix-news: create the changed news file") \
  X(kNewsChangeWrite,   0x0006, 0x0022, "bulletix-news: write the changed news file")           \
  X(kNewsChangeSync,    0x0006, 0x0023, "bulletix-news: write to disk the changed news file")   \
  X(kNewsChangeRename,  0x0006, 0x0024, "bulletix-news: put in the news file's place the changed news file") \
  X(kNewsChangeDirectorySync, 0x0006, 0x0025, "bulletix-news: write to disk, after the rename, the directory of the news file")
// clang-format on

namespace io_site {
// `inline` makes each constant one object however many source files include this header. The
// semicolon is part of the macro because the rows follow one another with nothing between them.
// The braces reject narrowing, so a number above 0xFFFF stops the build instead of losing its
// upper digits.
#define BULLETIX_DECLARE_IO_SITE(name, area, operation, what) inline constexpr IoSite name{area, operation, what};
// The row of kNewsLinks, for instance, becomes `inline constexpr IoSite kNewsLinks{0x0002, 0x0040,
// "maintain, as one of its names, the news file"};`. Commas inside the quoted text do not separate
// macro arguments. A name used in two rows is a redefinition and stops the build, but two rows
// with the same numbers compile, so a new row needs a pair that is not taken yet.
BULLETIX_IO_SITES(BULLETIX_DECLARE_IO_SITE)
#undef BULLETIX_DECLARE_IO_SITE
}  // namespace io_site

// Only the name is used, but the macro must accept the four arguments each row passes. The name is
// qualified because the array stands outside io_site, and the comma left after the last row is
// allowed in a braced list.
#define BULLETIX_LIST_IO_SITE(name, area, operation, what) io_site::name,
// The elements are copies of the constants, so entries are matched by area and operation, not by
// address. They keep the order of the rows, which is not numeric (0001:0026 comes after
// 0001:0033), so a search cannot rely on sorted codes.
inline constexpr IoSite kAllIoSites[] = {BULLETIX_IO_SITES(BULLETIX_LIST_IO_SITE)};
#undef BULLETIX_LIST_IO_SITE

// The span points into the static array, so it stays valid for the whole run, and its elements
// cannot be changed through it.
inline std::span<const IoSite> AllIoSites() { return kAllIoSites; }

}  // namespace bulletix
