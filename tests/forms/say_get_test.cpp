// SayGet: widths, ranges and templates per type, positions, drawing, the limits
// of a level and the error paths; ShowGet and ClearGets.
#include "rezor/forms/say_get.h"

#include <string>
#include <vector>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/video.h"
#include "tests/forms/forms_fixture.h"
#include "tests/support/any_variable.h"

namespace {

using forms_testing::FormsTest;
using rezor::GetType;

using Variables = testing_support::AnyVariable;

// SayGet accepts a Memo field if some editor is set. The tests here define such fields without
// editing them, so an empty body is enough.
void NoMemoEdit(std::uint32_t&, std::string_view) {}

TEST_F(FormsTest, WidthRangeAndTemplatePerType) {
  struct Case {
    GetType type;
    // A width of 0 leaves the choice to the type, such as 3 for Byte, 6 for Integer and 11 for
    // LongInt. Logical, Char, Date and Memo keep their own width whatever is asked: a Char given 4
    // still gets 1.
    int width_arg, decimals;
    int width;
    const char* templ;
    const char* low;
    // The limits are those of the type, narrowed to what the width can show: a Word of 3 columns
    // ends at 999. The sign takes a column, so an Integer of 5 columns goes from -9999 up to the
    // full 32767.
    const char* high;
    // False when the width is too small for limits to be worth checking, as for a Byte of 1
    // column, which keeps its low limit of 0 but has no high one.
    bool range;
  } cases[] = {
      {GetType::Logical, 7, 0, 1, "", "", "", false},
      {GetType::Byte, 0, 0, 3, "", "0", "255", true},
      {GetType::Byte, 1, 0, 1, "", "0", "", false},
      {GetType::Byte, 2, 0, 2, "", "0", "99", true},
      {GetType::Byte, 3, 0, 3, "", "0", "255", true},
      {GetType::Byte, 6, 0, 6, "", "0", "255", true},
      {GetType::Char, 4, 0, 1, "", "", "", false},
      {GetType::Date, 3, 0, 8, "99/99/99", "", "", false},
      {GetType::Time, 5, 1, 5, "99:99", "", "", false},
      {GetType::Time, 6, 1, 8, "99:99:99", "", "", false},
      {GetType::Time, 0, 0, 8, "99:99:99", "", "", false},
      {GetType::Real, 8, 2, 8, "#####.##", "", "", false},
      {GetType::Real, 6, 0, 6, "######", "", "", false},
      {GetType::String, 0, 0, 5, "", "", "", false},
      {GetType::String, 12, 0, 12, "", "", "", false},
      {GetType::Word, 0, 0, 5, "", "0", "65535", true},
      {GetType::Word, 1, 0, 1, "", "", "", false},
      {GetType::Word, 3, 0, 3, "", "0", "999", true},
      {GetType::Word, 7, 0, 7, "", "0", "65535", true},
      {GetType::Integer, 0, 0, 6, "", "-32768", "32767", true},
      {GetType::Integer, 4, 0, 4, "", "", "", false},
      {GetType::Integer, 5, 0, 5, "", "-9999", "32767", true},
      {GetType::Integer, 6, 0, 6, "", "-32768", "32767", true},
      {GetType::ShortInt, 0, 0, 3, "", "-99", "127", true},
      {GetType::ShortInt, 2, 0, 2, "", "", "", false},
      {GetType::ShortInt, 4, 0, 4, "", "-128", "127", true},
      {GetType::LongInt, 0, 0, 11, "", "-2147483648", "2147483647", true},
      {GetType::LongInt, 11, 0, 11, "", "-2147483648", "2147483647", true},
      {GetType::LongInt, 12, 0, 12, "", "-2147483648", "2147483647", true},
      {GetType::LongInt, 9, 0, 9, "", "", "", false},
      {GetType::LongInt, 10, 0, 10, "", "-999999999", "2147483647", true},
      {GetType::ReadOnly, 0, 0, 5, "", "", "", false},
      {GetType::Password, 0, 0, 5, "", "", "", false},
      {GetType::Memo, 9, 0, 4, "", "", "", false},
  };
  // Without an editor the Memo row would raise error 220 instead of defining a field.
  rezor::MemoEditor = NoMemoEdit;
  for (const Case& c : cases) {
    Variables v;
    rezor::SayGet(1, 1, "", v.For(c.type), c.type, c.width_arg, c.decimals);
    const rezor::GetRecord& f = Last();
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " width " << c.width_arg);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.Template(), c.templ);
    EXPECT_EQ(f.HasTemplate(), c.type == GetType::Date || c.type == GetType::Time || c.type == GetType::Real);
    EXPECT_EQ(f.low.view(), c.low);
    EXPECT_EQ(f.high.view(), c.high);
    EXPECT_EQ(f.range_check, c.range);
    // last_column is the field's last cell, not the one after it, hence the 1 taken off.
    EXPECT_EQ(f.last_column, f.get_column + c.width - 1);
    EXPECT_EQ(f.function, rezor::kNoFunction);
    // Two of the Time rows ask for one decimal; the record must hold 0 all the same.
    if (c.type == GetType::Time) {
      EXPECT_EQ(f.decimals, 0);
    }
    // The field refers to the variable of this pass, so it has to go before that variable does.
    rezor::ClearGets();
  }
}

TEST_F(FormsTest, RealTemplateTakesTheCountrysDecimalPoint) {
  // Choosing the format this way also sets the country's decimal sign. Eight columns with two
  // decimals leave five digits before the comma.
  rezor::SetDateFormat(5);
  rezor::pc::Real48 r;
  rezor::SayGet(1, 1, "", r, GetType::Real, 8, 2);
  EXPECT_EQ(Last().Template(), "#####,##");
}

TEST_F(FormsTest, DateTemplatesPerFormatAndCentury) {
  struct Case {
    std::uint8_t format;
    const char* two;
    const char* four;
  } cases[] = {{0, "99/99/99", "99/99/9999"}, {1, "99.99.99", "9999.99.99"},
               {2, "99/99/99", "99/99/9999"}, {3, "99-99-99", "99-99-9999"},
               {4, "99.99.99", "99.99.9999"}, {5, "99.99.99", "99.99.9999"},
               {6, "99.99.99", "99.99.9999"}, {7, "99/99/99", "99/99/9999"},
               {8, "99.99.99", "99.99.9999"}};
  for (const Case& c : cases) {
    for (bool century : {false, true}) {
      rezor::DateFormat = c.format;  // format 1 is reachable only this way
      rezor::CenturyOn = century;
      rezor::pc::PString<10> d;
      rezor::SayGet(1, 1, "", d, GetType::Date, 0, 0);
      // Format 1 puts the year first, so the two extra digits go to the front there and to the end
      // in the other formats.
      EXPECT_EQ(Last().Template(), century ? c.four : c.two) << int(c.format);
      EXPECT_EQ(Last().width, century ? 10 : 8);
      // DateTemplate must give the same answer without a field, from its two arguments alone.
      EXPECT_EQ(rezor::DateTemplate(c.format, century), century ? c.four : c.two);
      rezor::ClearGets();
    }
  }
}

TEST_F(FormsTest, ConfigurationFieldPositionColourAndCursor) {
  rezor::pc::PString<45> path{"C:\\TBBS\\"};
  rezor::NormalColor = 0x4F;
  rezor::EnhancedColor = 0x1E;
  rezor::SayGet(29, 12, "", path, GetType::String, 45, 0);
  const rezor::GetRecord& f = Last();
  EXPECT_EQ(f.get_column, 29);
  // 29 + 45 - 1 = 73.
  EXPECT_EQ(f.last_column, 73);
  EXPECT_EQ(f.number, 1);
  EXPECT_EQ(f.say_color, 0x4F);
  EXPECT_EQ(f.get_color, 0x1E);
  EXPECT_EQ(host.Text(29, 12, 45), "C:\\TBBS\\" + std::string(37, ' '));
  // A newly defined field shows its value in the SAY colour; the GET colour 0x1E is just kept in
  // the record until the field is highlighted.
  EXPECT_EQ(host.Attr(29, 12), 0x4F);
  EXPECT_EQ(host.Attr(73, 12), 0x4F);
  // The cursor is left two columns behind the last one, 73 + 2, so there is one free cell between.
  EXPECT_EQ(host.CursorCol(), 75);
  EXPECT_EQ(host.CursorRow(), 12);
}

TEST_F(FormsTest, SayTextPlacesTheFieldBehindItAndDelimiterOneFurther) {
  rezor::pc::PString<3> s{"abc"};
  rezor::SayGet(5, 3, "Name:", s, GetType::String, 0, 0);
  EXPECT_EQ(Last().get_column, 10);
  EXPECT_EQ(host.Text(5, 3, 8), "Name:abc");

  rezor::SGLeftDelim = "[";
  rezor::SGRightDelim = "]";
  rezor::SayGet(5, 4, "Name:", s, GetType::String, 0, 0);
  // The text ends at column 9 and the left delimiter takes column 10, so the value starts at 11
  // and not at 10.
  EXPECT_EQ(Last().get_column, 11);
  EXPECT_EQ(Last().last_column, 13);
  EXPECT_EQ(Last().left_delim.view(), "[");
  EXPECT_EQ(Last().right_delim.view(), "]");
  // Not highlighted: no delimiters yet.
  EXPECT_EQ(host.Text(5, 4, 10), "Name: abc ");
}

TEST_F(FormsTest, FieldPositionsAreRelativeToTheWindow) {
  rezor::pc::SetWindow(10, 5, 60, 20);
  rezor::pc::PString<3> s{"xyz"};
  rezor::SayGet(2, 3, "A", s, GetType::String, 0, 0);
  // Window column 2 is screen column 10 + 2 - 1 = 11, and window row 3 is screen row 5 + 3 - 1 =
  // 7.
  EXPECT_EQ(host.Text(11, 7, 4), "Axyz");
  // The value fills window columns 3 to 5; two further is 7, which is screen column 16.
  EXPECT_EQ(host.CursorCol(), 16);  // window column 7
  EXPECT_EQ(host.CursorRow(), 7);
}

TEST_F(FormsTest, FieldReachingColumn80LeavesTheCursorAndContinuesOnTheNextRow) {
  // Puts the cursor in a known place, so that the checks below can tell that SayGet left it there.
  rezor::pc::GotoXY(3, 20);
  rezor::pc::PString<20> s{"0123456789ABCDEFGHIJ"};
  rezor::SayGet(71, 5, "", s, GetType::String, 20, 0);
  // The column is counted on past the edge, 71 + 20 - 1 = 90, though the last ten characters
  // appear on the next row.
  EXPECT_EQ(Last().last_column, 90);
  EXPECT_EQ(host.Text(71, 5, 10), "0123456789");
  EXPECT_EQ(host.Text(1, 6, 10), "ABCDEFGHIJ");
  EXPECT_EQ(host.CursorCol(), 3);
  EXPECT_EQ(host.CursorRow(), 20);

  // Last column 79: the cursor would go to 81, outside the window: it stays.
  rezor::pc::PString<9> t{"123456789"};
  rezor::SayGet(71, 7, "", t, GetType::String, 0, 0);
  EXPECT_EQ(Last().last_column, 79);
  EXPECT_EQ(host.CursorCol(), 3);
}

TEST_F(FormsTest, The129thFieldIsRefusedOnTheScreen) {
  std::uint8_t b = 0;
  for (int i = 0; i < rezor::kGetsPerLevel; ++i) rezor::SayGet(1, 1, "", b, GetType::Byte, 0, 0);
  ASSERT_EQ(Count(), 128);
  EXPECT_EQ(Last().number, 128);
  // Taken once the level is full, so that an equal figure afterwards shows the refused call kept
  // no memory.
  std::size_t heap = rezor::pc::HeapInUse();
  rezor::SayGet(30, 9, "More", b, GetType::Byte, 0, 0);
  EXPECT_EQ(Count(), 128);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
  EXPECT_EQ(host.Text(30, 9, 13), "Too many GETs");
  // The refusal is just text on the screen, in place of the SAY text. ErrorNumber stays 0, so a
  // caller can tell by the unchanged count.
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

TEST_F(FormsTest, ALevelBeyondTheSixthIsRefusedOnTheScreen) {
  // Set by hand, because PushGetLevel stops at 6.
  rezor::GetLevel = 7;
  std::uint8_t b = 0;
  rezor::SayGet(4, 2, "", b, GetType::Byte, 0, 0);
  EXPECT_EQ(host.Text(4, 2, 29), "SayGet nesting limit exceeded");
  EXPECT_EQ(rezor::ErrorNumber, 0);
  // Put back before counting, to show that the refused field did not end up on level 1 either.
  rezor::GetLevel = 1;
  EXPECT_EQ(Count(), 0);
}

TEST_F(FormsTest, RefusedTypesRaise220) {
  struct Case {
    GetType type;
    const char* where;
  } cases[] = {{GetType::Memo, "Memo unit not linked into program. [SayGet]"},
               {GetType::Undefined, "\"_UNDEFINED\" field type specified [SayGet]"}};
  for (const Case& c : cases) {
    // With halting on, the first case would end the program and the second would not be reached.
    rezor::HaltOnError = false;
    rezor::ErrorNumber = 0;
    std::uint32_t m = 0;
    std::size_t heap = rezor::pc::HeapInUse();
    rezor::SayGet(1, 1, "x", m, c.type, 0, 0);
    EXPECT_EQ(rezor::ErrorNumber, 220);
    EXPECT_EQ(rezor::ErrorWhere, c.where);
    EXPECT_EQ(Count(), 0);
    // The refusal leaves no block behind, neither for the record nor for the SAY text "x".
    EXPECT_EQ(rezor::pc::HeapInUse(), heap);
  }
  rezor::HaltOnError = true;
  std::uint32_t m = 0;
  // When halting is on, the error number becomes the program's exit code.
  EXPECT_EQ(RunToEnd([&] { rezor::SayGet(1, 1, "", m, GetType::Memo, 0, 0); }), 220);
}

TEST_F(FormsTest, MemoFieldIsAcceptedWithAMemoEditor) {
  rezor::MemoEditor = NoMemoEdit;
  std::uint32_t m = 0;
  rezor::SayGet(1, 1, "", m, GetType::Memo, 0, 0);
  EXPECT_EQ(Count(), 1);
  // The field shows this word, which fills its four columns, and not the number in the variable.
  EXPECT_EQ(host.Text(1, 1, 4), "memo");
}

// Each of the three blocks SayGet takes can be the one missing.
TEST_F(FormsTest, NoMemoryRaises217AndLeavesTheLevelAsItWas) {
  // Rounds the record's size up to the next multiple of 8, the unit in which the heap hands out
  // memory; a size of 100 would count as 104.
  const std::size_t record = (sizeof(rezor::GetRecord) + 7) / 8 * 8;
  struct Case {
    const char* what;
    std::size_t free;
    const char* say;  // 7 characters take one granule of 8
  } cases[] = {{"record", record, "Seven.."},
               {"SAY text", record + 8, "Seven.."},
               {"date template", record + 16, "Seven.."}};
  std::uint8_t b = 1;
  // This field must survive the failures below, so the expected count is 1 and not 0.
  rezor::SayGet(1, 1, "", b, GetType::Byte, 0, 0);  // one field already there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rezor::HaltOnError = false;
    rezor::ErrorNumber = 0;
    LeaveFree(c.free);
    // Taken after the heap has been filled up, so it shows whether blocks obtained before the
    // failing one were given back.
    std::size_t heap = rezor::pc::HeapInUse();
    rezor::pc::PString<8> d;
    // Moves the cursor away, so that finding it at 33, 14 afterwards proves SayGet had positioned
    // it before giving up.
    rezor::pc::GotoXY(1, 1);
    rezor::SayGet(33, 14, c.say, d, GetType::Date, 0, 0);
    EXPECT_EQ(rezor::ErrorNumber, 217);
    EXPECT_EQ(rezor::ErrorWhere, "[SayGet]");
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(rezor::pc::HeapInUse(), heap);
    EXPECT_EQ(host.CursorCol(), 33);
    EXPECT_EQ(host.CursorRow(), 14);
    // The SAY text must not be drawn for a field that was not defined.
    EXPECT_EQ(host.Text(33, 14, 7), std::string(7, ' '));
  }
  // Enough for a string (no template) where the date did not fit.
  rezor::ErrorNumber = 0;
  rezor::pc::PString<8> s{"abc"};
  // Runs with the heap as the last case left it. The SAY text is the same, so the missing template
  // makes the difference.
  rezor::SayGet(1, 2, "Seven..", s, GetType::String, 0, 0);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(Count(), 2);
}

TEST_F(FormsTest, NoMemoryWithHaltingEndsThroughTheExitSteps) {
  std::uint8_t b = 1;
  rezor::SayGet(1, 1, "", b, GetType::Byte, 0, 0);
  LeaveFree(0);
  rezor::pc::PString<8> s{"abc"};
  // With no memory at all the first request fails, and because halting is on the program ends with
  // 217.
  EXPECT_EQ(RunToEnd([&] { rezor::SayGet(1, 2, "", s, GetType::String, 0, 0); }), 217);
  EXPECT_EQ(Level(1).fields, nullptr);  // the exit step released the level
}

TEST_F(FormsTest, ShowGetHighlightedDrawsDelimitersAndTheValueInTheGetColour) {
  rezor::NormalColor = 0x07;
  rezor::EnhancedColor = 0x70;
  rezor::SGLeftDelim = "<";
  rezor::SGRightDelim = ">";
  rezor::pc::PString<4> s{"abcd"};
  rezor::SayGet(10, 2, "Say", s, GetType::String, 0, 0);
  // The text fills columns 10 to 12, the delimiters stand at 13 and 18 and the value between them.
  // The value alone takes the GET colour; the delimiters keep the SAY colour.
  rezor::ShowGet(1, true);
  EXPECT_EQ(host.Text(10, 2, 9), "Say<abcd>");
  EXPECT_EQ(host.Attr(13, 2), 0x07);
  EXPECT_EQ(host.Attr(14, 2), 0x70);
  EXPECT_EQ(host.Attr(17, 2), 0x70);
  EXPECT_EQ(host.Attr(18, 2), 0x07);
  rezor::ShowGet(1, false);
  EXPECT_EQ(host.Attr(14, 2), 0x07);
  rezor::ShowGet(2, true);  // no such field: nothing happens
}

TEST_F(FormsTest, ClearGetsReleasesEverythingAndDrawsOnlyWithEraseOff) {
  std::size_t heap = rezor::pc::HeapInUse();
  rezor::pc::PString<3> s{"abc"};
  rezor::pc::Real48 r = 1.5;
  rezor::SayGet(1, 1, "First", s, GetType::String, 0, 0);
  rezor::SayGet(1, 2, "Second", r, GetType::Real, 6, 2);
  // Set by hand because no READ has run; ClearGets has to reset it.
  rezor::SGActive = {2, GetType::Real};
  rezor::ClearGets();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
  EXPECT_EQ(rezor::SGActive.number, 0);
  // "First" fills columns 1 to 5, so column 6 is the value's first cell. It still has the colour
  // SayGet gave it.
  EXPECT_EQ(host.Attr(6, 1), 0x07);

  rezor::SGEraseGets = false;
  rezor::SayGet(1, 1, "First", s, GetType::String, 0, 0);
  rezor::ClearGets();
  // With erasing off, ClearGets paints the value in the GET colour before it lets the field go,
  // and the memory still comes back.
  EXPECT_EQ(host.Attr(6, 1), 0x70);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
}

TEST_F(FormsTest, ClearGetsOutsideTheLevelsDoesNothing) {
  std::uint8_t b = 0;
  rezor::SayGet(1, 1, "", b, GetType::Byte, 0, 0);
  // There is no seventh level, so ClearGets has no table to work on and must not fall back on
  // another one.
  rezor::GetLevel = 7;
  rezor::SGActive = {1, GetType::Byte};
  rezor::ClearGets();
  rezor::GetLevel = 1;
  // The field on level 1 has survived the call.
  EXPECT_EQ(Count(), 1);
}

}  // namespace
