/*
 * Runs day records, strings that start with a date key, through splitting, taking, storing and
 * joining. TakeDayText removes a day's records from the array and hands back their text and block,
 * which StoreDayText needs to write the day back at the end. The store mode decides whether line
 * breaks stay inside one record or start new ones.
 */
#include "pickers/DayRecords.h"

#include <gtest/gtest.h>

#include "support/DayEntries.h"

namespace {

CString Joined(const CStringArray& records) { return JoinDayRecords(records); }

}  // namespace

TEST(DayRecords, ANoteWithLineBreaksAndABlockRoundTrips) {
  CStringArray records;
  SplitDayRecords("\r\n  01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping[?CDATA{FG:(1)}?DATAC:)]\r\n",
                  records);
  CString block;
  const CString text = TakeDayText(records, "05/3/2004 ", block);
  EXPECT_STREQ("Dentist\r\nShopping", text);
  EXPECT_STREQ("FG:(1)", block);
  EXPECT_STREQ("01/1/2004 New year\r\n", Joined(records));
  StoreDayText(records, "05/3/2004 ", text, block, kOneRecordPerDay);
  EXPECT_STREQ("01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping[?CDATA{FG:(1)}?DATAC:)]\r\n",
               Joined(records));
}

TEST(DayRecords, EventsKeepTheirOrderAndMoveToTheEnd) {
  CStringArray records;
  SplitDayRecords("5/3 A\r\n6/3 C\r\n5/3 B\r\n", records);
  CString block;
  const CString text = TakeDayText(records, "5/3 ", block);
  EXPECT_STREQ("A\r\nB", text);
  StoreDayText(records, "5/3 ", text, block, kOneRecordPerLine);
  EXPECT_STREQ("6/3 C\r\n5/3 A\r\n5/3 B\r\n", Joined(records));
}

TEST(DayRecords, EditedTextKeepsTheBlockAndAnEmptiedDayLosesIt) {
  CStringArray records;
  records.Add("5/3*Old[?CDATA{ICON:(a.gif)}?DATAC:)]");
  CString block;
  TakeDayText(records, "5/3*", block);
  EXPECT_STREQ("ICON:(a.gif)", block);
  // Blank lines and outer blanks are dropped, and the block goes on the last record only.
  StoreDayText(records, "5/3*", "  New one\r\n\r\nSecond  \r\n", block, kOneRecordPerLine);
  EXPECT_STREQ("5/3*New one\r\n5/3*Second[?CDATA{ICON:(a.gif)}?DATAC:)]\r\n", Joined(records));

  TakeDayText(records, "5/3*", block);
  // Text of blanks alone stores no record, so the block is not kept either.
  StoreDayText(records, "5/3*", " \r\n ", block, kOneRecordPerLine);
  EXPECT_EQ(0, records.GetSize());
}

TEST(DayRecords, AKeyInsideAnotherLineIsNotThatDay) {
  CStringArray records;
  records.Add("11/3 Party for 1/3 people");
  CString block;
  // The key occurs twice inside this record, but a match counts only at its start.
  EXPECT_STREQ("", TakeDayText(records, "1/3 ", block));
  EXPECT_EQ(1, records.GetSize());
  EXPECT_FALSE(HasDayRecord(records, "1/3 "));
  EXPECT_TRUE(HasDayRecord(records, "11/3 "));
}

TEST(DayRecords, MasksMarkDaysWithRecords) {
  CStringArray records;
  records.Add("01/12/2004 a");
  records.Add("31/12/2004 b");
  records.Add("05/1/2005 c");
  CDWordArray masks;
  ComputeDayRecordMasks(records, kDayNoteKeyFormat, 2004, 12, 2, masks);
  ASSERT_EQ(2, masks.GetSize());
  // Bit 0 is day 1, so days 1 and 31 give 0x1 and 0x40000000.
  EXPECT_EQ(0x40000001u, masks[0]);
  EXPECT_EQ(0x10u, masks[1]);
  // Dated records do not match the annual key, and the mask left from the call above is
  // overwritten.
  ComputeDayRecordMasks(records, kAnnualEventKeyFormat, 2004, 12, 1, masks);
  EXPECT_EQ(0u, masks[0]);
}
