/*
 * Checks the packed date keys that decide whether a news item has expired, the texts dates are
 * read from and written to, and the names of the files that maintenance keeps beside the news
 * file. Keys compare in calendar order, and kNoDateKey stands for whatever is not a valid date
 * from 1980 to 2107. Cases that need a certain today set it for testing and clear it at their end,
 * so that it does not leak into later tests.
 */
#include "news/date_key.h"

#include <gtest/gtest.h>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "news/date_key_for_tests.h"
#include "news/news_maintenance.h"

namespace bulletix {
namespace {

// A key is (year - 1980) * 512 + (month - 1) * 32 + (day - 1). Thus 30 June 1996 gives 8192 + 160
// + 29 = 8381, and 0 is a real date, not a mark for none.
TEST(DateKey, PacksValidDatesInCalendarOrder) {
  EXPECT_EQ(PackDateKey(1980, 1, 1), 0);
  EXPECT_EQ(PackDateKey(1996, 6, 30), 16 * 512 + 5 * 32 + 29);
  EXPECT_EQ(PackDateKey(2107, 12, 31), 65406);
  EXPECT_LT(PackDateKey(1996, 6, 29), PackDateKey(1996, 6, 30));
  EXPECT_LT(PackDateKey(1996, 12, 31), PackDateKey(1997, 1, 1));
  EXPECT_EQ(PackDateKey(1979, 12, 31), kNoDateKey);
  EXPECT_EQ(PackDateKey(2108, 1, 1), kNoDateKey);
}

TEST(DateKey, ValidityFollowsMonthDaysAndTheDivisibleByFourRule) {
  EXPECT_TRUE(IsValidDate(1996, 2, 29));
  EXPECT_FALSE(IsValidDate(1997, 2, 29));
  EXPECT_TRUE(IsValidDate(2100, 2, 29));  // no other leap-year rule
  EXPECT_FALSE(IsValidDate(1996, 4, 31));
  EXPECT_FALSE(IsValidDate(1996, 13, 1));
  EXPECT_FALSE(IsValidDate(1996, 0, 1));
  EXPECT_FALSE(IsValidDate(1996, 1, 0));
}

// The text is read by fixed positions: two characters, two characters, then four for the year.
// Text after the tenth character is ignored, and the flag only swaps day and month, so 12-25 is
// valid in one order alone.
TEST(DateTextToKey, ReadsDayMonthYearOrMonthDayYear) {
  struct Case {
    const char* text;
    bool usDate;
    DateKey key;
  };
  for (const Case& c : {
           Case{"30-06-1996", false, PackDateKey(1996, 6, 30)},
           Case{"05/07/1996", false, PackDateKey(1996, 7, 5)},  // positions 3 and 6 are not read
           Case{"05.07.1996", false, PackDateKey(1996, 7, 5)},
           Case{"5-7-1996", false, kNoDateKey},  // "5-" is no number
           Case{"12-25-1996", false, kNoDateKey},
           Case{"12-25-1996", true, PackDateKey(1996, 12, 25)},
           Case{"29-02-1996", false, PackDateKey(1996, 2, 29)},
           Case{"29-02-1997", false, kNoDateKey},
           Case{"01-01-2108", false, kNoDateKey},
           Case{"31-12-1979", false, kNoDateKey},
           Case{"", false, kNoDateKey},
           Case{"30-06-96", false, kNoDateKey},                 // the year needs four digits
           Case{" 5-07-1996", false, PackDateKey(1996, 7, 5)},  // leading blanks are skipped
           Case{"-1-01-1996", false, kNoDateKey},               // a negative day is never valid
           Case{"30-06-1996 and more", false, PackDateKey(1996, 6, 30)},
       }) {
    EXPECT_EQ(DateTextToKey(c.text, c.usDate), c.key) << '"' << c.text << "\" " << c.usDate;
  }
}

// Zeros go in front of the finished text, sign included, hence "0-5". ZeroPad lets a wider number
// through whole, while ZeroPad2 keeps just its first two characters.
TEST(ZeroPad, FillsWithZerosAndKeepsWiderNumbers) {
  EXPECT_EQ(ZeroPad(7, 2).view(), "07");
  EXPECT_EQ(ZeroPad(123, 2).view(), "123");
  EXPECT_EQ(ZeroPad(-5, 3).view(), "0-5");
  EXPECT_EQ(ZeroPad2(7).view(), "07");
  EXPECT_EQ(ZeroPad2(31).view(), "31");
  EXPECT_EQ(ZeroPad2(123).view(), "12");
}

// An item is current only while its expiry date lies after today: on the day itself it has
// expired. An unreadable date keeps the item, even when today has no key either.
TEST(IsCurrentItem, AnExpiryDateThatIsNoDateNeverComesWhateverToday) {
  for (DateKey today : {DateKey{0}, PackDateKey(2026, 6, 15), PackDateKey(2107, 12, 31), kNoDateKey}) {
    for (const char* never : {"", "5-7-1996", "31-02-1997", "01-01-2108", "31-12-1979"})
      EXPECT_TRUE(IsCurrentItem(never, today, false)) << never << " on " << today;
  }
  EXPECT_FALSE(IsCurrentItem("15-06-2026", PackDateKey(2026, 6, 15), false));
  EXPECT_TRUE(IsCurrentItem("16-06-2026", PackDateKey(2026, 6, 15), false));
}

// The years beyond 2107 guard against wrapping: in 16 bits, 2108 would come out as 0, the key of 1
// January 1980, and 65535 as 34304, a day in 2047.
TEST(TodayKey, IsNoDateOutsideTheNewsFilesYears) {
  struct Case {
    CalendarDate today;
    DateKey key;
  };
  const Case cases[] = {{{1970, 1, 1}, kNoDateKey}, {{1979, 12, 31}, kNoDateKey}, {{1980, 1, 1}, 0},
                        {{2107, 12, 31}, 65406},    {{2108, 1, 1}, kNoDateKey},   {{65535, 1, 1}, kNoDateKey}};
  for (const Case& c : cases) {
    SetTodayForTesting(c.today);
    EXPECT_EQ(TodayKey(false), c.key) << c.today.year;
    EXPECT_EQ(TodayKey(true), c.key) << c.today.year;
  }
  ClearTodayForTesting();
}

TEST(TodayDateText, IsTheLocalDateInTheChosenLayout) {
  SetTodayForTesting({1996, 6, 30});
  EXPECT_EQ(TodayDateText(false).view(), "30-06-1996");
  EXPECT_EQ(TodayDateText(true).view(), "06-30-1996");
  SetTodayForTesting({2026, 1, 2});
  EXPECT_EQ(TodayDateText(false).view(), "02-01-2026");
  ClearTodayForTesting();
}

// The extension is cut at the first dot of the file name, so A.B.C becomes A.OLD, while a dot in a
// directory name is left alone. The name is cut to eight characters, and the drive and directory
// are kept.
TEST(MaintenanceFileNames, SitBesideTheNewsFile) {
  struct Case {
    const char* news;
    const char* archive;
    const char* copy;
  };
  for (const Case& c :
       {Case{"C:\\BBS\\NEWS.TXT", "C:\\BBS\\NEWS.OLD", "C:\\BBS\\NEWS.TMP"}, Case{"NEWS.TXT", "NEWS.OLD", "NEWS.TMP"},
        Case{"/SRV/BBS/NEWSLETTER.TXT", "/SRV/BBS/NEWSLETT.OLD", "/SRV/BBS/NEWSLETT.TMP"},
        Case{"C:NEWS", "C:NEWS.OLD", "C:NEWS.TMP"},
        Case{"C:\\BBS.DIR\\NEWS", "C:\\BBS.DIR\\NEWS.OLD", "C:\\BBS.DIR\\NEWS.TMP"},
        Case{"D:\\A.B.C", "D:\\A.OLD", "D:\\A.TMP"}}) {
    MaintenanceNames names = MaintenanceFileNames(c.news);
    EXPECT_EQ(names.archive.view(), c.archive) << c.news;
    EXPECT_EQ(names.copy.view(), c.copy) << c.news;
  }
}

}  // namespace
}  // namespace bulletix
