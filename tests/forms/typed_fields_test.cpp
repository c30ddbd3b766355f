// The field editor on fields of the other types: numbers typed from the left and
// re-formatted on Enter and on the decimal point, the _REAL sign rules, range
// checks with and without the range message, logical, date, time, character
// and memo fields, and a field that runs on over the next screen row.
#include <array>
#include <cstring>
#include <string>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/range_check.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/text_output.h"
#include "tests/forms/read_fixture.h"
#include "tests/support/any_variable.h"

namespace {

using forms_testing::Ctrl;
using forms_testing::Keys;
using forms_testing::Padded;
using forms_testing::ReadTest;
using rezor::GetType;

class TypedFieldTest : public ReadTest {};

TEST_F(TypedFieldTest, WholeNumbersStandRightAlignedAfterEnter) {
  // The word cases show when Enter cuts the number at the cursor. Home and 9 turn 12345 into 92345
  // with the cursor on the second column, and Enter keeps just the 9. End puts the cursor on the
  // last digit but is not counted as a move, so Enter still cuts there and 9234 remains. After
  // Left, Right, Backspace, Home, Ctrl-O or Ctrl-K the whole number is kept.
  struct Case {
    const char* name;
    GetType type;
    int width;
    std::int32_t before;
    Keys keys;
    std::int32_t after;
    const char* shown;  // the field after the READ
  } cases[] = {
      {"byte typed from the left", GetType::Byte, 3, 0, {"7", rezor::pc::Enter}, 7, "  7"},
      {"byte over an old value", GetType::Byte, 3, 123, {"4", rezor::pc::Enter}, 4, "  4"},
      {"integer, negative", GetType::Integer, 6, 0, {"-52", rezor::pc::Enter}, -52, "   -52"},
      {"word: Enter cuts at the cursor", GetType::Word, 5, 12345, {rezor::pc::Home, "9", rezor::pc::Enter}, 9, "    9"},
      {"word: End does not count as a move", GetType::Word, 5, 12345, {rezor::pc::Home, "9", rezor::pc::End, rezor::pc::Enter},
       9234, " 9234"},
      {"word: Ctrl-O does, nothing is cut", GetType::Word, 5, 12345, {rezor::pc::Home, "2", Ctrl('o'), rezor::pc::Enter},
       22345, "22345"},
      {"word: after Left nothing is cut", GetType::Word, 5, 12345,
       {rezor::pc::Home, "2", "1", rezor::pc::Left, rezor::pc::Enter}, 21345, "21345"},
      {"word: after Right nothing is cut", GetType::Word, 5, 12345,
       {rezor::pc::Home, "2", rezor::pc::Left, rezor::pc::Right, rezor::pc::Enter}, 22345, "22345"},
      {"word: after Backspace nothing is cut", GetType::Word, 5, 12345,
       {rezor::pc::Home, "2", "1", rezor::pc::Backspace, rezor::pc::Enter}, 2345, " 2345"},
      {"word: after Home nothing is cut", GetType::Word, 5, 12345, {"2", rezor::pc::Home, rezor::pc::Enter}, 22345,
       "22345"},
      {"word: after Ctrl-K nothing is cut", GetType::Word, 5, 12345, {"2", Ctrl('k'), rezor::pc::Enter}, 22345,
       "22345"},
      {"longint without typing is not cut", GetType::LongInt, 11, 42, {rezor::pc::Home, rezor::pc::Enter}, 42,
       "         42"},
      {"shortint, letters refused", GetType::ShortInt, 4, 0, {"a-1b2", rezor::pc::Enter}, -12, " -12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One variable able to hold each of the number types, so the table can mix them; it is set
    // before SayGet so that the field opens on the old value.
    testing_support::AnyVariable v;
    v.Set(c.type, c.before, "");
    rezor::SayGet(10, 5, "", v.For(c.type), c.type, c.width, 0);
    // The range of the type's width is not what these cases look at.
    rezor::LastGet()->range_check = false;
    ASSERT_EQ(Read(c.keys), -1);
    const auto after = static_cast<std::int32_t>(v.Number(c.type));
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(host.Text(10, 5, c.width), c.shown);
  }
}

TEST_F(TypedFieldTest, RealsTheDecimalPointAndTheSign) {
  // The fields are 8 wide with 2 decimals, which puts the point on column 6 and leaves five
  // columns before it. In the '--1235' case the two signs and 123 fill those five, so the 5 passes
  // over the point into the first decimal and the result is -123.50.
  struct Case {
    const char* name;
    double before;
    Keys keys;
    double after;
    const char* shown;
  } cases[] = {
      {"digits, point, decimal", 0, {"12.5", rezor::pc::Enter}, 12.5, "   12.50"},
      {"the point starts the decimals again", 3.75, {"4.", rezor::pc::Enter}, 4, "    4.00"},
      {"a minus on the first column; the last decimal leaves", 0, {"-3.25"}, -3.25, "   -3.25"},
      {"minus then point keeps the sign", 0, {"-.5", rezor::pc::Enter}, -0.5, "   -0.50"},
      {"a minus inside the number is ignored", 0, {"1-2", rezor::pc::Enter}, 12, "   12.00"},
      {"a minus right of the point is ignored", 0, {"1.-5", rezor::pc::Enter}, 1.5, "    1.50"},
      {"a second minus next to the first is taken", 0, {"--1235", rezor::pc::Enter}, -123.5, " -123.50"},
      {"typing the decimals over the zeros", 0, {"7.", "25"}, 7.25, "    7.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The values in the table are exact in binary, so the trip through the 48-bit real and back
    // loses nothing and the comparison with a double is fair.
    rezor::pc::Real48 real = rezor::pc::Real48::FromDouble(c.before);
    rezor::SayGet(10, 5, "", real, GetType::Real, 8, 2);
    ASSERT_EQ(Read(c.keys), -1);
    EXPECT_DOUBLE_EQ(real.ToDouble(), c.after);
    // Checks the whole field and not just the digits, since each case must also end right-aligned
    // with both decimals filled in.
    EXPECT_EQ(host.Text(10, 5, 8), c.shown);
  }
}

// A _REAL of any width up to 255: the value stands right-aligned in the whole
// field, so its point falls on the template's (width - decimals), and what is
// typed is what is stored. Fields wider than the screen row run on below.
TEST_F(TypedFieldTest, ARealOfAnyWidthShowsAndStoresItsValue) {
  // From column 1 a width of 80 just fills the row, 100 needs a second row, and 255 takes three
  // full rows and 15 columns of a fourth.
  struct Case {
    int width, decimals;
    const char* before_shown;  // the right end of the field holding 1.5
    double after;
    const char* after_shown;   // the right end after typing "12.5" and Enter
  } cases[] = {
      {8, 2, "1.50", 12.5, "12.50"},        {29, 2, "1.50", 12.5, "12.50"},
      {30, 2, "1.50", 12.5, "12.50"},       {31, 2, "1.50", 12.5, "12.50"},
      {40, 2, "1.50", 12.5, "12.50"},       {40, 5, "1.50000", 12.5, "12.50000"},
      {80, 4, "1.5000", 12.5, "12.5000"},     {100, 3, "1.500", 12.5, "12.500"},
      {255, 2, "1.50", 12.5, "12.50"},      {255, 40, "1.5000000000000000000000000000000000000000", 12.5,
                                             "12.5000000000000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + ":" + std::to_string(c.decimals));
    // Pads the expected tail with blanks up to the field's width, so a stray character anywhere in
    // the field is noticed. For width 8 and '1.50' that is four blanks and then the number.
    auto right_end = [&](const char* tail) {
      return std::string(static_cast<std::size_t>(c.width) - std::strlen(tail), ' ') + tail;
    };
    rezor::pc::Real48 real = rezor::pc::Real48::FromDouble(1.5);
    rezor::SayGet(1, 5, "", real, GetType::Real, c.width, c.decimals);
    EXPECT_EQ(host.Text(1, 5, c.width), right_end(c.before_shown));
    ASSERT_EQ(Read({"12.5", rezor::pc::Enter}), -1);
    EXPECT_DOUBLE_EQ(real.ToDouble(), c.after);
    EXPECT_EQ(host.Text(1, 5, c.width), right_end(c.after_shown));
    // Blanks the screen between cases, so that text left by one width cannot pass for the output
    // of the next.
    rezor::ClearWindow();
  }
}

TEST_F(TypedFieldTest, ARealWithoutDecimalsIgnoresThePoint) {
  rezor::pc::Real48 real;
  rezor::SayGet(10, 5, "", real, GetType::Real, 5, 0);
  // With no decimals there is no column for the point to jump to: the key is dropped, the 2
  // follows the 1, and the value is 12 rather than 1.
  ASSERT_EQ(Read({"1.2", rezor::pc::Enter}), -1);
  EXPECT_DOUBLE_EQ(real.ToDouble(), 12);
}

TEST_F(TypedFieldTest, RangeFailureReturnsToTheFirstColumnAndShowsTheRange) {
  // Gives row 1 a known text, so the last check can tell whether the row was restored after the
  // message.
  rezor::WriteAt(1, 1, "TITLE LINE");
  std::uint8_t byte = 7;
  rezor::SayGet(10, 5, "", byte, GetType::Byte, 3, 0);
  // '300' leaves the field on its last digit; the range message waits for a key
  // (the Enter typed after it); later keys land on the first column again.
  host.Type("300");
  host.Press(rezor::pc::Enter);
  // The pause keeps the 25 out of the queue while the message is up, because keys already waiting
  // when it is dismissed are thrown away.
  host.After(100);
  host.Type("25");
  host.Press(rezor::pc::Enter);
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(byte, 25);
  EXPECT_EQ(host.RowText(1), Padded("TITLE LINE", 80));  // the row is put back
}

TEST_F(TypedFieldTest, TheRangeMessageAtSGMsgRow) {
  // 30 lies below the 25-row screen, so the message should appear on row 25 instead of being lost.
  rezor::SGMsgRow = 30;  // kept to row 25
  std::uint8_t byte = 7;
  rezor::SayGet(10, 5, "", byte, GetType::Byte, 3, 0);
  host.Type("300");
  // No key follows: the READ is left waiting inside the message.
  EXPECT_THROW(Read(), rezor::pc::InputExhausted);
  const std::string text = "Range = 0 to 255   Press any key...";
  // The row is compared over its full 80 columns, 18 blanks and then 62 for the text with its
  // padding. The text is 35 characters long and begins on column 19, so the cursor waits on column
  // 54.
  EXPECT_EQ(host.RowText(25), std::string(18, ' ') + Padded(text, 62));
  EXPECT_EQ(host.Attr(1, 25), rezor::NormalColor);
  EXPECT_EQ(host.CursorCol(), 19 + static_cast<int>(text.size()));
  EXPECT_EQ(host.CursorRow(), 25);
}

TEST_F(TypedFieldTest, KeysTypedAheadOfTheRangeMessageAreDiscarded) {
  std::uint8_t byte = 7;
  rezor::SayGet(10, 5, "", byte, GetType::Byte, 3, 0);
  host.Type("300");
  host.Type("99");  // typed ahead: the first dismisses the message, the second goes
  // The 8 has to arrive after the queue was emptied. Had the second 9 survived, the field would
  // have held 98 and not 8.
  host.After(100);
  host.Type("8");
  host.Press(rezor::pc::Enter);
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(byte, 8);
}

TEST_F(TypedFieldTest, RangeMessageOffKeepsTheFieldWithoutWaiting) {
  rezor::RangeMessageOff();
  std::uint8_t byte = 7;
  rezor::SayGet(10, 5, "", byte, GetType::Byte, 3, 0);
  // The three groups of keys follow each other without a pause. If the READ still waited for a key
  // after the 300, the 2 would be swallowed and the result could not be 25.
  ASSERT_EQ(Read({"300", "25", rezor::pc::Enter}), -1);
  EXPECT_EQ(byte, 25);
}

TEST_F(TypedFieldTest, RangeTextsPerType) {
  rezor::RangeMessageOff();
  // InRange is called directly on a record filled by hand, without a READ. Dates are written month
  // first but compared year first: 06/15/90 is inside 12/31/89 to 01/01/95, although as plain text
  // it would sort before the low end. For a Char field the low text is a list of allowed
  // characters and the high one stays empty.
  struct Case {
    const char* name;
    GetType type;
    int width;
    const char* low;
    const char* high;
    const char* text;
    bool in_range;
  } cases[] = {
      {"number inside", GetType::Integer, 6, "-10", "10", "    -3", true},
      {"number below", GetType::Integer, 6, "-10", "10", "   -11", false},
      {"date by year, month, day", GetType::Date, 8, "12/31/89", "01/01/95", "06/15/90", true},
      {"date before low by its year", GetType::Date, 8, "12/31/89", "01/01/95", "06/15/89", false},
      {"date after high by its month", GetType::Date, 8, "12/31/89", "01/01/95", "02/01/95", false},
      {"time by its pairs", GetType::Time, 8, "08:00:00", "17:30:00", "17:29:59", true},
      {"time after high", GetType::Time, 8, "08:00:00", "17:30:00", "17:30:01", false},
      {"short time", GetType::Time, 5, "08:00", "17:30", "07:59", false},
      {"char in the list", GetType::Char, 1, "ABC", "", "B", true},
      {"char not in the list", GetType::Char, 1, "ABC", "", "D", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::GetRecord f;
    f.type = c.type;
    f.width = static_cast<std::uint8_t>(c.width);
    f.low = c.low;
    f.high = c.high;
    EXPECT_EQ(rezor::InRange(f, c.text), c.in_range);
  }
  // Because a Char field's range is a list, its message shows the letters themselves and has no
  // 'low to high' form.
  rezor::GetRecord ch;
  ch.type = GetType::Char;
  ch.low = "YN";
  EXPECT_EQ(rezor::RangeMessageText(ch), "Range = YN   Press any key...");
}

TEST_F(TypedFieldTest, CharRangeHoldsTheFieldUntilAnAllowedCharacter) {
  rezor::RangeMessageOff();
  char ch = 'A';
  rezor::SayGet(10, 5, "", ch, GetType::Char, 1, 0);
  // The limits go onto the record that SayGet has just made, so they must be set after SayGet and
  // before the READ starts.
  rezor::LastGet()->low = "ABC";
  rezor::LastGet()->range_check = true;
  // Each letter fills the only column and so tries to leave the field, which runs the check
  // without an Enter. The small c is refused like the D, since the list is matched by exact case.
  ASSERT_EQ(Read({"D", "c", "C"}), -1);
  EXPECT_EQ(ch, 'C');
}

TEST_F(TypedFieldTest, LogicalTakesOnlyTheLogicalLetters) {
  std::uint8_t flag = 0;
  rezor::SayGet(10, 5, "", flag, GetType::Logical, 1, 0);
  ASSERT_EQ(Read({"q", "y"}), -1);  // q refused; y goes into the only column and leaves
  EXPECT_EQ(flag, 1);
  // The key is reported as it was typed, in lower case, while the screen shows the capital.
  EXPECT_EQ(rezor::ExitKey, 'y');
  EXPECT_EQ(host.Char(10, 5), 'Y');
}

TEST_F(TypedFieldTest, DatesAreCheckedWhenTheFieldIsLeft) {
  // The sixth digit leaves the field and so triggers the check; after a refusal the next digits
  // start again on the first column. That is why '022999' can be followed directly by '022900',
  // where 00 counts as a leap year. In the last case the lone 1 and 2 become 01 and 02, and the
  // blank year becomes the current one, expected to be 25.
  struct Case {
    const char* name;
    const char* before;
    Keys keys;
    const char* after;
  } cases[] = {
      {"blank date stays blank", "", {rezor::pc::Enter}, "  /  /  "},
      {"29 February 99 is refused, 00 accepted", "", {"022999", "022900"}, "02/29/00"},
      {"13th month is refused", "", {"130195", "120195"}, "12/01/95"},
      {"month and day get their zeros, the year the current one", "", {"1", rezor::pc::Right, "2", rezor::pc::Enter},
       "01/02/25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::pc::PString<8> date{c.before};
    rezor::SayGet(10, 5, "", date, GetType::Date, 0, 0);
    ASSERT_EQ(Read(c.keys), -1);
    EXPECT_EQ(date.str(), c.after);
  }
}

TEST_F(TypedFieldTest, ARequiredDateMayNotStayBlank) {
  rezor::pc::PString<8> date;
  rezor::SayGet(10, 5, "", date, GetType::Date, 0, 0);
  // Only this flag separates the test from the optional blank date above: Enter no longer leaves
  // the field, and the digits that follow are typed into it.
  rezor::LastGet()->required = true;
  ASSERT_EQ(Read({rezor::pc::Enter, "070495"}), -1);
  EXPECT_EQ(date.str(), "07/04/95");
}

// A required time left empty is refused and keeps its blanks (a second Enter is
// refused too), as a required blank date is; then the time typed over them is
// stored.
TEST_F(TypedFieldTest, ARequiredTimeMayNotStayBlank) {
  struct Case {
    const char* name;
    int width;
    Keys keys;
    const char* refused;  // the field when F2 looks, after the Enters
    const char* after;
  } cases[] = {
      {"left blank", 5, {rezor::pc::Enter, rezor::pc::F2, "1230"}, "  :  ", "12:30"},
      {"Enter twice", 8, {rezor::pc::Enter, rezor::pc::Enter, rezor::pc::F2, "123000"}, "  :  :  ", "12:30:00"},
  };
  // Static because the hot-key handler is a lambda without captures and can reach only variables
  // that outlive the call.
  static std::string seen;
  static int seen_column;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker that matches none of the expected texts, so a handler that never ran shows up as a
    // failure.
    seen = "not looked";
    rezor::SGHotKeys[forms_testing::HotKey(rezor::pc::F2)] = [] {
      seen.clear();
      // The handler looks while the READ is still running, so it takes the characters straight
      // from screen memory. Row 5 starts at byte 640 and column 10 is 18 bytes further on; every
      // second byte is an attribute and is skipped.
      const std::uint8_t* row5 = rezor::pc::ActiveTextBuffer() + (5 - 1) * 160;  // 80 cells of 2 bytes
      for (int col = 10; col < 10 + 8; ++col) seen += static_cast<char>(row5[(col - 1) * 2]);
      // The BIOS-style position counts from 0 while the screen columns in these tests count from
      // 1.
      seen_column = rezor::pc::CursorColumn() + 1;
    };
    rezor::pc::PString<8> time;
    rezor::SayGet(10, 5, "", time, GetType::Time, c.width, 0);
    rezor::LastGet()->required = true;
    ASSERT_EQ(Read(c.keys), -1);
    // The handler collects eight cells whatever the width, so a five-column time is compared by
    // its first five only.
    EXPECT_EQ(seen.substr(0, static_cast<std::size_t>(c.width)), c.refused);
    EXPECT_EQ(seen_column, 10) << "the cursor back on the first column";
    EXPECT_EQ(time.str(), c.after);
  }
}

// A required field need only not be left empty: one partly typed is completed
// and accepted at the first Enter exactly as the same optional field is.
TEST_F(TypedFieldTest, APartlyTypedRequiredFieldCompletesAsAnOptionalOne) {
  // In a time the typed digits keep their places and the blanks turn into zeros: a lone 1 gives
  // 10:00, not 01:00, and 123 gives 12:30. This differs from the month and day of a date, where a
  // lone 1 becomes 01.
  struct Case {
    const char* name;
    GetType type;
    int width;
    const char* keys;
    const char* after;
  } cases[] = {
      {"a minute half blank", GetType::Time, 5, "123", "12:30"},
      {"the seconds blank", GetType::Time, 8, "1230", "12:30:00"},
      {"only the first hour digit", GetType::Time, 5, "1", "10:00"},
      {"a date with a blank year", GetType::Date, 0, "0704", "07/04/25"},
  };
  for (const Case& c : cases) {
    // Runs the same keys with the flag off and on; both must give the same value, which proves the
    // flag matters only for an empty field.
    for (const bool required : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (required ? ", required" : ", optional"));
      rezor::pc::PString<8> value;
      rezor::SayGet(10, 5, "", value, c.type, c.width, 0);
      rezor::LastGet()->required = required;
      ASSERT_EQ(Read({c.keys, rezor::pc::Enter}), -1);
      EXPECT_EQ(value.str(), c.after);
    }
  }
}

TEST_F(TypedFieldTest, TimesAreCheckedWhenTheFieldIsLeft) {
  rezor::pc::PString<5> time;
  rezor::SayGet(10, 5, "", time, GetType::Time, 5, 0);
  rezor::PICTURE("H");  // hours and minutes
  // Minutes stop at 59, so 12:75 is refused and the next four digits replace it. The hour is not
  // held to 23 in this field, and 25:30 is stored.
  ASSERT_EQ(Read({"1275", "2530"}), -1);
  EXPECT_EQ(time.str(), "25:30");

  rezor::pc::PString<8> blank;
  rezor::SayGet(10, 6, "", blank, GetType::Time, 8, 0);
  ASSERT_EQ(Read({rezor::pc::Enter}), -1);
  // An optional time left blank is stored as zeros, unlike an optional date, which keeps its
  // blanks.
  EXPECT_EQ(blank.str(), "00:00:00");
}

TEST_F(TypedFieldTest, MemoRunsTheMemoEditorOnALevelOfItsOwn) {
  static int level_seen = 0;
  static std::string template_seen = "unset";
  // Records what the field passes in and sets the memo to 77, so the checks below can show that
  // the editor ran on level 2, got an empty template and could change the caller's variable.
  rezor::MemoEditor = [](std::uint32_t& memo, std::string_view templ) {
    level_seen = rezor::GetLevel;
    template_seen = std::string(templ);
    memo = 77;
  };
  std::uint32_t memo = 0;
  rezor::SayGet(10, 5, "", memo, GetType::Memo, 0, 0);
  EXPECT_EQ(host.Text(10, 5, 4), "memo");
  // Typing and Del do nothing in a memo; Ctrl-Home edits; Right leaves.
  ASSERT_EQ(Read({"xy", rezor::pc::Del, rezor::pc::CtrlHome, rezor::pc::Right}), -1);
  EXPECT_EQ(memo, 77u);
  EXPECT_EQ(level_seen, 2);
  EXPECT_EQ(template_seen, "");
  EXPECT_EQ(rezor::GetLevel, 1);
  // The capitals appear once the memo is no longer 0; before the edit the same cells read 'memo'.
  EXPECT_EQ(host.Text(10, 5, 4), "MEMO");
  EXPECT_EQ(rezor::ExitKey, 4);
}

TEST_F(TypedFieldTest, AFieldOf100ColumnsFromColumn71RunsOnTheNextRow) {
  rezor::pc::PString<100> text;
  rezor::SayGet(71, 5, "", text, GetType::String, 100, 0);
  // 71 + 100 - 1 = 170: the last column goes on counting past 80 and is not folded back to the
  // next row.
  EXPECT_EQ(rezor::LastGet()->last_column, 170);
  static int col = 0, row = 0;
  // The key's code is divided by 256 to get its upper byte, and the table starts at kFirstHotKey,
  // hence the subtraction.
  rezor::SGHotKeys[rezor::pc::F2 / 256 - rezor::kFirstHotKey] = [] {
    col = rezor::pc::CursorColumn() + 1;
    row = rezor::pc::CursorRow() + 1;
  };
  // Ten letters fill columns 71 to 80 of row 5, so the k lands on column 1 of row 6. F2 is pressed
  // twice, and the second press overwrites what the first one stored: the position after the k,
  // column 2 of row 6.
  ASSERT_EQ(Read({"abcdefghij", rezor::pc::F2, "k", rezor::pc::F2, rezor::pc::Enter}), -1);
  EXPECT_EQ(host.Text(71, 5, 10), "abcdefghij");
  EXPECT_EQ(host.Char(1, 6), 'k');
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(text.str(), Padded("abcdefghijk", 100));
}

}  // namespace
