// A field's value as text (ShowGet, LoadEditBuffer) and back (StoreEditBuffer),
// per type, with both decimal points.
#include "rezor/forms/edit_buffer.h"

#include <cstring>
#include <variant>

#include "rezor/forms/picture.h"
#include "rezor/forms/say_get.h"
#include "rezor/forms/show_get.h"
#include "rezor/screen/core/video.h"
#include "tests/forms/forms_fixture.h"
#include "tests/support/any_variable.h"

namespace {

using forms_testing::FormsTest;
using rezor::GetType;

using AnyVar = testing_support::AnyVariable;

// Checks the two conversions around a field: its variable to padded text on the screen and in
// EditBuffer, and the buffer's text back into the variable. SayGet registers the variable with its
// type and width, PICTURE then adds a template or function to that field, and Last() hands it to
// LoadEditBuffer, DrawEditBuffer or StoreEditBuffer. EditBuffer is one global, so a test may fill
// it by hand instead of loading it. SetDateFormat picks the decimal point and has to come before
// the conversion. The tables go through AnyVar, which holds a value of whichever type the row
// names.
struct Shown {
  GetType type;
  // Width 0 takes the type's own: 3 columns for a Byte, 6 for an Integer, 11 for a LongInt.
  int width, decimals;
  const char* picture;  // "" for none
  char point;           // the country's decimal point: format 0 or 5
  // For Logical 7 is as true as 1, and for Memo a value other than 0 turns "memo" into "MEMO".
  double number;
  const char* text;
  const char* shown;
};

// Numbers are right-aligned and rounded, halves away from zero: -2.5 gives -3. One that does not
// fit becomes stars with the decimal point left in place, as 1234.5 in 6 columns with 2 decimals
// gives ***.**. @Z blanks what rounds to zero, so 0.001 as well. A template literal replaces the
// character at its position: 123456 under 999-999 loses its 4.
TEST_F(FormsTest, ValueToTextPerType) {
  const Shown cases[] = {
      {GetType::Logical, 0, 0, "", '.', 0, "", "N"},
      {GetType::Logical, 0, 0, "", '.', 7, "", "Y"},
      {GetType::Logical, 0, 0, "", ',', 1, "", "J"},
      {GetType::Byte, 0, 0, "", '.', 42, "", " 42"},
      {GetType::Byte, 2, 0, "", '.', 255, "", "**"},
      {GetType::Word, 0, 0, "", '.', 65535, "", "65535"},
      {GetType::Integer, 0, 0, "", '.', -32768, "", "-32768"},
      {GetType::Integer, 4, 0, "", '.', -32768, "", "****"},
      {GetType::ShortInt, 0, 0, "", '.', -5, "", " -5"},
      {GetType::ShortInt, 5, 0, "", '.', -5, "", "   -5"},
      {GetType::LongInt, 0, 0, "", '.', -2147483647 - 1, "", "-2147483648"},
      {GetType::LongInt, 12, 0, "", '.', 7, "", "           7"},
      {GetType::Real, 8, 2, "", '.', 3.14159, "", "    3.14"},
      {GetType::Real, 8, 2, "", ',', 3.14159, "", "    3,14"},
      {GetType::Real, 5, 0, "", '.', -2.5, "", "   -3"},
      {GetType::Real, 6, 2, "", '.', 1234.5, "", "***.**"},
      {GetType::Real, 6, 2, "", ',', 1234.5, "", "***,**"},
      {GetType::Real, 5, 0, "", '.', 2.5, "", "    3"},
      {GetType::Real, 8, 2, "@Z", '.', 0, "", "        "},
      {GetType::Real, 8, 2, "@Z", '.', 0.001, "", "        "},
      {GetType::Integer, 6, 0, "@Z", '.', 0, "", "      "},
      {GetType::Integer, 6, 0, "@Z", '.', 12, "", "    12"},
      {GetType::Char, 0, 0, "", '.', 0, "x", "x"},
      {GetType::Memo, 0, 0, "", '.', 0, "", "memo"},
      {GetType::Memo, 0, 0, "", '.', 9, "", "MEMO"},
      {GetType::String, 5, 0, "", '.', 0, "abc", "abc  "},
      {GetType::String, 3, 0, "", '.', 0, "abcdef", "abc"},
      {GetType::String, 7, 0, "999-999", '.', 0, "123456", "123-56 "},
      {GetType::String, 7, 0, "@M a-b;c", '.', 0, "a-b", "a-b    "},
      {GetType::Date, 0, 0, "", '.', 0, "12.31.99", "12/31/99"},
      {GetType::Time, 5, 0, "", '.', 0, "", "  :  "},
      {GetType::ReadOnly, 0, 0, "", '.', 0, "fixed", "fixed"},
      {GetType::Password, 6, 0, "", '.', 0, "se et", "***** "},
      {GetType::Password, 6, 0, "", '.', 0, "", "      "},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " -> " << c.shown);
    rezor::SetDateFormat(c.point == ',' ? 5 : 0);
    AnyVar v;
    v.Set(c.type, c.number, c.text);
    rezor::MemoEditor = [](std::uint32_t&, std::string_view) {};
    rezor::SayGet(1, 3, "", v.For(c.type), c.type, c.width, c.decimals);
    if (*c.picture) rezor::PICTURE(c.picture);
    // Read from the field, because the row's width may be 0.
    const int width = Last().width;
    EXPECT_EQ(rezor::DisplayText(Last()), c.shown);
    rezor::ShowGet(Last().number, false);
    EXPECT_EQ(host.Text(1, 3, width), c.shown);
    // The field refers to v, which ends with this round.
    rezor::ClearGets();
  }
}

TEST_F(FormsTest, EditBufferKeepsThePasswordAndIsDrawnInTheEditColour) {
  rezor::pc::PString<8> secret{"pass"};
  rezor::EnhancedColor = 0x1F;
  rezor::SayGet(2, 2, "", secret, GetType::Password, 6, 0);
  rezor::LoadEditBuffer(Last());
  // The buffer keeps the real text, padded to the width; only the screen gets stars, and none for
  // the padding.
  EXPECT_EQ(rezor::EditBuffer.view(), "pass  ");
  EXPECT_EQ(host.Text(2, 2, 6), "****  ");
  EXPECT_EQ(host.Attr(2, 2), 0x1F);
  rezor::EditColor = 0x4E;
  rezor::DrawEditBuffer(Last());
  // Column 7 is the last of the six, a padding blank, and takes the colour too.
  EXPECT_EQ(host.Attr(7, 2), 0x4E);
}

TEST_F(FormsTest, EditBufferOfALongerTemplateSpansItWhileItsLengthIsTheWidth) {
  rezor::pc::PString<3> s{"12"};
  rezor::SayGet(1, 1, "", s, GetType::String, 3, 0);
  rezor::PICTURE("999-999");
  rezor::LoadEditBuffer(Last());
  // size() stays at the width of 3 while the characters run over the template's 7 columns, so the
  // rest has to be read from the text member and not through view().
  EXPECT_EQ(rezor::EditBuffer.size(), 3u);
  EXPECT_EQ(std::string(rezor::EditBuffer.text, 7), "12 -   ");
  EXPECT_EQ(host.Text(1, 1, 7), "12 -   ");

  // A template shorter than the width: numbers align within the span.
  std::int16_t n = 5;
  rezor::SayGet(1, 2, "", n, GetType::Integer, 6, 0);
  rezor::PICTURE("999");
  rezor::LoadEditBuffer(Last());
  // The 5 is right-aligned in the template's 3 columns; the other 3 of the width stay blank.
  EXPECT_EQ(rezor::EditBuffer.view(), "  5   ");
  EXPECT_EQ(host.Text(1, 2, 3), "  5");
}

struct Stored {
  GetType type;
  int width, decimals;
  char point;
  // Makes ignored input visible: q leaves a Logical at whichever value it had.
  double before;
  const char* buffer;
  double number;     // numbers
  const char* text;  // bounded strings
};

// Byte, ShortInt, Integer and LongInt stop at their limits, so 300 becomes 255 and 70000 becomes
// 32767, but Word wraps: 70000 gives 4464 and -1 gives 65535. Integers drop the fraction, -2.9 to
// -2, and grouping marks are skipped. For a String, decimals 1 cuts the blanks at both ends,
// decimals 0 keeps them.
TEST_F(FormsTest, EditBufferToValuePerType) {
  const Stored cases[] = {
      {GetType::Byte, 3, 0, '.', 9, "300", 255, ""},
      {GetType::Byte, 3, 0, '.', 9, " -4", 0, ""},
      {GetType::Byte, 3, 0, '.', 9, "   ", 0, ""},
      {GetType::ShortInt, 4, 0, '.', 0, "-200", -128, ""},
      {GetType::ShortInt, 4, 0, '.', 0, " 127", 127, ""},
      {GetType::Word, 5, 0, '.', 0, "70000", 70000 - 65536, ""},
      {GetType::Word, 5, 0, '.', 0, "   -1", 65535, ""},
      {GetType::Integer, 6, 0, '.', 0, " 70000", 32767, ""},
      {GetType::Integer, 6, 0, ',', 0, " 1.234", 1234, ""},
      {GetType::LongInt, 11, 0, '.', 0, "-2147483649", -2147483647.0 - 1, ""},
      {GetType::LongInt, 11, 0, '.', 0, "     -2.9  ", -2, ""},
      {GetType::Real, 8, 2, '.', 0, " 1,234.5", 1234.5, ""},
      {GetType::Real, 8, 2, ',', 0, " 1.234,5", 1234.5, ""},
      {GetType::Real, 8, 2, ',', 0, "    -,25", -0.25, ""},
      {GetType::Logical, 1, 0, '.', 1, "n", 0, ""},
      {GetType::Logical, 1, 0, '.', 0, "y", 1, ""},
      {GetType::Logical, 1, 0, '.', 0, "T", 1, ""},
      {GetType::Logical, 1, 0, '.', 1, " ", 0, ""},
      {GetType::Logical, 1, 0, '.', 1, "q", 1, ""},
      {GetType::Logical, 1, 0, '.', 0, "q", 0, ""},
      {GetType::Logical, 1, 0, ',', 0, "j", 1, ""},
      {GetType::Logical, 1, 0, ',', 1, "f", 0, ""},
      {GetType::Char, 1, 0, '.', 0, "Z", 'Z', ""},
      {GetType::String, 6, 0, '.', 0, " ab   ", 0, " ab   "},
      {GetType::String, 6, 1, '.', 0, " ab c ", 0, "ab c"},
      {GetType::Date, 8, 0, '.', 0, "12/31/99", 0, "12/31/99"},
      {GetType::Time, 5, 0, '.', 0, "12:30", 0, "12:30"},
      {GetType::Password, 6, 0, '.', 0, "se et ", 0, "se et "},
      {GetType::ReadOnly, 6, 0, '.', 0, "zzzzzz", 0, "keep"},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " '" << c.buffer << "'");
    rezor::SetDateFormat(c.point == ',' ? 5 : 0);
    AnyVar v;
    v.Set(c.type, c.before, "keep");
    rezor::SayGet(1, 1, "", v.For(c.type), c.type, c.width, c.decimals);
    // The buffer text has to fill the field exactly, so a row of the wrong length stops the test.
    ASSERT_EQ(Last().width, std::strlen(c.buffer));
    rezor::EditBuffer = c.buffer;
    rezor::StoreEditBuffer(Last());
    if (rezor::IsTextType(c.type))
      EXPECT_EQ(v.Text(c.type), c.text);
    else
      EXPECT_EQ(v.Number(c.type), c.number);
    rezor::ClearGets();
  }
}

// Format 8's true letter is 132, whose upper case in code page 437 is another
// character; typed as itself it still reads as true.
TEST_F(FormsTest, LogicalLettersOfFormat8) {
  rezor::SetDateFormat(8);
  std::uint8_t b = 0;
  rezor::SayGet(1, 1, "", b, GetType::Logical, 0, 0);
  // b is 0, so this is the false letter.
  EXPECT_EQ(host.Char(1, 1), 141);
  rezor::EditBuffer = std::string(1, static_cast<char>(132));
  rezor::StoreEditBuffer(Last());
  EXPECT_EQ(b, 1);
  rezor::EditBuffer = std::string(1, static_cast<char>(141));
  rezor::StoreEditBuffer(Last());
  EXPECT_EQ(b, 0);
  rezor::EditBuffer = "x";
  rezor::StoreEditBuffer(Last());
  // b was 0, so x has been read as true; a letter without meaning would have left it, as q does
  // under format 0.
  EXPECT_EQ(b, 1);
}

TEST_F(FormsTest, StoreNeverWritesPastTheVariable) {
  struct {
    rezor::pc::PString<3> s;
    char guard[4] = {'g', 'g', 'g', 'g'};
  } v;
  // The field is 8 wide but the string holds 3, and guard follows it in the struct: an overrun
  // would change a g.
  rezor::SayGet(1, 1, "", v.s, GetType::String, 8, 0);
  rezor::EditBuffer = "abcdefgh";
  rezor::StoreEditBuffer(Last());
  EXPECT_EQ(v.s.view(), "abc");
  EXPECT_EQ(std::string(v.guard, 4), "gggg");

  std::uint8_t small = 7;  // too small for an _INTEGER: left alone
  rezor::SayGet(1, 2, "", small, GetType::Integer, 6, 0);
  // The undersized variable is not read either: 0 is shown, not 7.
  EXPECT_EQ(host.Text(1, 2, 6), "     0");
  rezor::EditBuffer = "  1234";
  rezor::StoreEditBuffer(Last());
  EXPECT_EQ(small, 7);
}

// Loading a value and storing the buffer untouched gives the value back.
TEST_F(FormsTest, LoadThenStoreKeepsTheValue) {
  struct Case {
    GetType type;
    int width, decimals;
    double number;
    const char* text;
  } cases[] = {
      {GetType::Logical, 0, 0, 1, ""},      {GetType::Logical, 0, 0, 0, ""},
      {GetType::Byte, 0, 0, 200, ""},       {GetType::Word, 0, 0, 65000, ""},
      {GetType::Integer, 0, 0, -1234, ""},  {GetType::ShortInt, 0, 0, -99, ""},
      {GetType::LongInt, 0, 0, -123456789, ""},
      {GetType::Real, 10, 3, -12.375, ""},  {GetType::Real, 6, 0, 4096, ""},
      {GetType::Char, 0, 0, 'q', "q"},      {GetType::String, 8, 0, 0, "text"},
      {GetType::Date, 0, 0, 0, "01/02/03"}, {GetType::Time, 8, 0, 0, "12:34:56"},
      {GetType::Password, 0, 0, 0, "pw"},
  };
  for (char point : {'.', ','}) {
    rezor::SetDateFormat(point == ',' ? 5 : 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " point " << point);
      AnyVar v;
      v.Set(c.type, c.number, c.text);
      rezor::SayGet(1, 1, "", v.For(c.type), c.type, c.width, c.decimals);
      rezor::LoadEditBuffer(Last());
      AnyVar before = v;
      // Cleared in between, so that a value other than zero can only come back from the buffer.
      v.Set(c.type, 0, "");
      rezor::StoreEditBuffer(Last());
      if (rezor::IsTextType(c.type)) {
        std::string expect = before.Text(c.type);
        // Text returns padded to the field's width: "text" in 8 columns gains 4 blanks.
        expect.resize(Last().width, ' ');
        // Format 5 puts dots in the date; the digits keep their order.
        if (c.type == GetType::Date && point == ',') expect = "01.02.03";
        EXPECT_EQ(v.Text(c.type), expect);
      } else {
        EXPECT_EQ(v.Number(c.type), before.Number(c.type));
      }
      rezor::ClearGets();
    }
  }
}

}  // namespace
