// PICTURE: function letters as written here (R required, E cursor after the last
// non-blank, K only upper case), templates and last columns; what a template
// position and a type let the operator type.
#include "rezor/forms/picture.h"

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/say_get.h"
#include "rezor/platform/pc/text_layer.h"
#include "tests/forms/forms_fixture.h"

namespace {

using forms_testing::FormsTest;
using rezor::GetType;

// After '@' comes the function letter, and what follows the blank is the template; without '@' the
// whole picture is the template. For strings a bare "@!" or "@X" fills the template to the field's
// width, and an @M list gets a closing semicolon. The letters m, z and r are stored as capitals,
// but e and k keep their case because the two cases differ. Where '!' does not suit the type, no
// function is set and the type's own template stays. A memo keeps its picture whole, '@' included.
TEST_F(FormsTest, PictureFunctionsAndTemplates) {
  struct Case {
    GetType type;
    int width, decimals;
    const char* picture;
    std::uint8_t function;
    std::string templ;
    int span;  // last column - GET column + 1 afterwards
    bool required;
  } cases[] = {
      {GetType::String, 45, 0, "@!", '!', std::string(45, '!'), 45, false},
      {GetType::String, 10, 0, "@m Yes;No", 'M', "Yes;No;", 10, false},
      {GetType::String, 10, 0, "999", rezor::kNoFunction, "999", 3, false},
      {GetType::Real, 8, 2, "@Z", 'Z', "#####.##", 8, false},
      {GetType::Real, 8, 2, "@z", 'Z', "#####.##", 8, false},
      {GetType::Real, 8, 2, "@!", rezor::kNoFunction, "#####.##", 8, false},
      {GetType::String, 10, 0, "@e", 'e', "", 10, false},
      {GetType::String, 10, 0, "@E", 'E', "", 10, false},
      {GetType::String, 10, 0, "@R 999", 'R', "999", 3, true},
      {GetType::String, 10, 0, "@r", 'r', "", 10, true},
      {GetType::String, 10, 0, "@K", 'K', "", 10, false},
      {GetType::String, 10, 0, "@k", 'k', "", 10, false},  // K in either case: no repeat
      {GetType::String, 5, 0, "@X", 'X', "XXXXX", 5, false},
      {GetType::String, 10, 0, "@! AA-A", '!', "AA-A", 4, false},
      {GetType::Integer, 6, 0, "@Z", 'Z', "", 6, false},
      {GetType::Date, 8, 0, "@!", rezor::kNoFunction, "99/99/99", 8, false},
      {GetType::Memo, 4, 0, "@! x", rezor::kNoFunction, "@! x", 4, false},
      {GetType::Memo, 4, 0, "9999999", rezor::kNoFunction, "9999999", 4, false},
  };
  rezor::MemoEditor = [](std::uint32_t&, std::string_view) {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    rezor::pc::PString<45> s;
    rezor::pc::Real48 r;
    std::int16_t i = 0;
    rezor::pc::PString<8> d;
    std::uint32_t m = 0;
    // The variable has to fit the field's type; types not named here fall through to the string.
    rezor::GetVar v = c.type == GetType::Real ? rezor::GetVar(r)
                      : c.type == GetType::Integer ? rezor::GetVar(i)
                      : c.type == GetType::Date   ? rezor::GetVar(d)
                      : c.type == GetType::Memo   ? rezor::GetVar(m)
                                                  : rezor::GetVar(s);
    rezor::SayGet(3, 1, "", v, c.type, c.width, c.decimals);
    rezor::PICTURE(c.picture);
    const rezor::GetRecord& f = Last();
    EXPECT_EQ(f.function, c.function);
    EXPECT_EQ(f.Template(), c.templ);
    // The room is one more than the text, so "999" takes 4, and it is 0 when there is no template.
    EXPECT_EQ(f.template_room, c.templ.empty() ? 0 : c.templ.size() + 1);
    // A short template narrows the columns in use: "999" in a field of width 10 spans 3. A long
    // one does not widen them, as the seven-character memo picture at width 4 shows, and an @M
    // list leaves the span alone.
    EXPECT_EQ(rezor::EditSpan(f), c.span);
    EXPECT_EQ(f.required, c.required);
    EXPECT_EQ(f.width, c.width);  // PICTURE never changes the width
    // The field refers to variables that live for one turn of the loop, so it has to go before
    // they do.
    rezor::ClearGets();
  }
}

// A time field keeps its hours flag in decimals. Either case of H sets it to 1, and whatever the
// picture says, the template stays "99:99".
TEST_F(FormsTest, PictureHOnATimeSetsTheHoursFlag) {
  rezor::pc::PString<5> t;
  for (const char* pic : {"H", "h99:99", "x"}) {
    rezor::SayGet(1, 1, "", t, GetType::Time, 5, 0);
    rezor::PICTURE(pic);
    EXPECT_EQ(Last().decimals, pic[0] == 'x' ? 0 : 1) << pic;
    EXPECT_EQ(Last().Template(), "99:99");
  }
}

// SayGet has already drawn the zero by the time PICTURE runs, so PICTURE itself must redraw the
// field for the blanks to show.
TEST_F(FormsTest, PictureZRedrawsAZeroNumberAsBlanks) {
  std::int16_t zero = 0;
  rezor::SayGet(1, 1, "", zero, GetType::Integer, 6, 0);
  EXPECT_EQ(host.Text(1, 1, 6), "     0");
  rezor::PICTURE("@Z");
  EXPECT_EQ(host.Text(1, 1, 6), "      ");
  rezor::pc::Real48 r = 0.0;
  rezor::SayGet(1, 2, "", r, GetType::Real, 8, 2);
  EXPECT_EQ(host.Text(1, 2, 8), "    0.00");
  rezor::PICTURE("@Z");
  EXPECT_EQ(host.Text(1, 2, 8), "        ");
}

TEST_F(FormsTest, PictureWithoutAFieldDoesNothing) {
  rezor::PICTURE("@!");
  // Count gives -1 when there is no current table, so 0 also shows that the table is there and
  // still empty.
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

TEST_F(FormsTest, PictureWithoutMemoryRaises217AndLeavesNoTemplate) {
  rezor::pc::PString<45> s;
  rezor::SayGet(7, 4, "Path", s, GetType::String, 45, 0);
  rezor::PICTURE("@!");
  ASSERT_TRUE(Last().HasTemplate());
  // With halting off, the error stays in ErrorNumber and ErrorWhere, where the checks below can
  // read it.
  rezor::HaltOnError = false;
  // Called after the first PICTURE, which needs memory for its own template. Even with the old
  // block returned, at most 40 + 48 = 88 bytes are free, which is short of 101.
  LeaveFree(40);  // the old template's 48 bytes go back first; the new one needs 101
  rezor::PICTURE("@! " + std::string(100, '!'));
  EXPECT_EQ(rezor::ErrorNumber, 217);
  EXPECT_EQ(rezor::ErrorWhere, "[PICTURE]");
  // The old template is released before the new one is requested, so a failure leaves the field
  // with none instead of the old one.
  EXPECT_FALSE(Last().HasTemplate());
  EXPECT_EQ(Last().template_room, 0);
  EXPECT_EQ(Last().last_column, Last().get_column + 44);  // unchanged
  // The cursor is expected at the column and row given to SayGet, where the text "Path" starts,
  // and not at the GET column behind it.
  EXPECT_EQ(host.CursorCol(), 7);
  EXPECT_EQ(host.CursorRow(), 4);
}

// One typed character: position counts from 1, and stored is what the character becomes. For a
// refused character stored is just 0 and is not compared.
struct Accept {
  const char* templ;
  int position;
  std::uint8_t typed;
  bool accepted;
  std::uint8_t stored;
};

// A field of `templ` under a plain string; every position has its rule.
TEST_F(FormsTest, TemplatePositionsAcceptAndChange) {
  // 'A' and 'a' take the same letters, but 'A' turns them into capitals where one exists: 0x84
  // becomes 0x8E while 0xA0 stays. 'Y' also changes to a capital; 'L' keeps the case typed. A
  // literal such as the '-' in "9-9" refuses typing, and a position past the template's end takes
  // what the type allows, so 'k' passes at position 2 of "9". The bar is a literal as long as no
  // custom set is fixed.
  const Accept cases[] = {
      {"9", 1, '5', true, '5'},       {"9", 1, ' ', true, ' '},      {"9", 1, 'a', false, 0},
      {"9", 1, '-', false, 0},        {"9", 1, '?', false, 0},       {"#", 1, '-', true, '-'},
      {"#", 1, '.', true, '.'},       {"#", 1, ',', false, 0},       {"#", 1, '7', true, '7'},
      {"A", 1, 'q', true, 'Q'},       {"A", 1, 0x84, true, 0x8E},    {"A", 1, 0xA0, true, 0xA0},
      {"A", 1, '1', false, 0},        {"A", 1, 0x9B, false, 0},      {"a", 1, 'q', true, 'q'},
      {"a", 1, 0xA7, true, 0xA7},     {"a", 1, 0xA8, false, 0},      {"L", 1, 't', true, 't'},
      {"L", 1, 'N', true, 'N'},       {"L", 1, 'x', false, 0},       {"Y", 1, 'y', true, 'Y'},
      {"Y", 1, 'n', true, 'N'},       {"Y", 1, 't', false, 0},       {"X", 1, 0x01, true, 0x01},
      {"x", 1, 'z', true, 'z'},       {"!", 1, 'z', true, 'Z'},      {"!", 1, 0x81, true, 0x9A},
      {"9-9", 2, '5', false, 0},      {"9-9", 3, '5', true, '5'},    {"9", 2, 'k', true, 'k'},
      {"|", 1, 'a', false, 0},
      // Each letter range to its last character, and the characters just outside.
      {"a", 1, 'A', true, 'A'},       {"a", 1, 'Z', true, 'Z'},      {"a", 1, 'a', true, 'a'},
      {"a", 1, 'z', true, 'z'},       {"a", 1, 0x80, true, 0x80},    {"a", 1, 0x9A, true, 0x9A},
      {"A", 1, 'z', true, 'Z'},       {"A", 1, 0x9A, true, 0x9A},    {"A", 1, 0xA7, true, 0xA7},
      {"a", 1, '@', false, 0},        {"a", 1, '[', false, 0},       {"a", 1, '`', false, 0},
      {"a", 1, '{', false, 0},        {"a", 1, 0x7F, false, 0},      {"a", 1, 0x9F, false, 0},
  };
  for (const Accept& c : cases) {
    rezor::pc::PString<10> s;
    rezor::SayGet(1, 1, "", s, GetType::String, 3, 0);
    rezor::PICTURE(c.templ);
    // AcceptChar may rewrite its argument, so it gets a copy and the table entry stays as it was.
    std::uint8_t ch = c.typed;
    bool ok = rezor::AcceptChar(Last(), c.position, ch);
    EXPECT_EQ(ok, c.accepted) << c.templ << " " << int(c.typed);
    if (ok) {
      EXPECT_EQ(ch, c.stored) << c.templ << " " << int(c.typed);
    }
    rezor::ClearGets();
  }
}

// Under format code 5 the yes and no letters are J and N, so 'Y' refuses the very letter it takes
// under code 0. Position 1 of the template is the 'Y' and position 2 the 'L'.
TEST_F(FormsTest, TemplateYAndLFollowTheCountry) {
  rezor::SetDateFormat(5);  // N J
  rezor::pc::PString<10> s;
  rezor::SayGet(1, 1, "", s, GetType::String, 2, 0);
  rezor::PICTURE("YL");
  std::uint8_t ch = 'j';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 1, ch));
  EXPECT_EQ(ch, 'J');
  ch = 'y';
  EXPECT_FALSE(rezor::AcceptChar(Last(), 1, ch));
  ch = 'r';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 2, ch));
  // "#" takes the country's point, not "."
  rezor::PICTURE("#");
  ch = ',';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 1, ch));
  ch = '.';
  EXPECT_FALSE(rezor::AcceptChar(Last(), 1, ch));
}

// These limits come from the field's type and hold without any PICTURE. Byte and Word refuse a
// minus, which the signed types tried here take. A Real takes the country's point but no grouping
// mark and no 'e'. A blank passes in a Byte but not in a Logical.
TEST_F(FormsTest, TypesLimitWhatIsTypedAnywhere) {
  struct Case {
    GetType type;
    std::uint8_t typed;
    bool accepted;
  } cases[] = {
      {GetType::Logical, 'y', true},   {GetType::Logical, 'F', true},   {GetType::Logical, 'x', false},
      {GetType::Logical, ' ', false},  {GetType::Byte, '7', true},      {GetType::Byte, ' ', true},
      {GetType::Byte, '-', false},     {GetType::Word, '-', false},     {GetType::Integer, '-', true},
      {GetType::ShortInt, '-', true},  {GetType::LongInt, '.', false},  {GetType::Real, '.', true},
      {GetType::Real, '-', true},      {GetType::Real, ',', false},     {GetType::Real, 'e', false},
      {GetType::String, 'e', true},    {GetType::Char, 0xB0, true},
  };
  for (const Case& c : cases) {
    std::int32_t var = 0;  // large enough for every number layout
    rezor::SayGet(1, 1, "", rezor::GetVar(&var, sizeof var), c.type, 4, 1);
    std::uint8_t ch = c.typed;
    EXPECT_EQ(rezor::AcceptChar(Last(), 1, ch), c.accepted) << int(c.type) << " " << c.typed;
    rezor::ClearGets();
  }
}

// For a date, decimals serves as a switch and not as a count: 64 lets the nines of "99/99/99" take
// '?', which they otherwise refuse.
TEST_F(FormsTest, DateNinesTakeAQuestionMarkOnlyWithDecimals64) {
  rezor::pc::PString<8> d;
  for (int decimals : {0, 64}) {
    rezor::SayGet(1, 1, "", d, GetType::Date, 0, decimals);
    std::uint8_t ch = '?';
    EXPECT_EQ(rezor::AcceptChar(Last(), 1, ch), decimals == 64);
    rezor::ClearGets();
  }
}

// With SGFilter on, 0x20 to 0x7E pass and characters outside that range are refused, except for a
// short list such as 0x15 and 0xE1. Both ends are tried: 0x7E passes, 0x7F does not.
TEST_F(FormsTest, FilterRefusesControlAndHighCharactersButAFew) {
  rezor::pc::PString<10> s;
  rezor::SayGet(1, 1, "", s, GetType::String, 3, 0);
  rezor::SGFilter = true;
  for (std::uint8_t ch : {0x15, 0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1, 0x20, 0x7E}) {
    std::uint8_t c = ch;
    EXPECT_TRUE(rezor::AcceptChar(Last(), 1, c)) << int(ch);
  }
  for (std::uint8_t ch : {0x07, 0x1F, 0x7F, 0x80, 0xB0, 0xFF}) {
    std::uint8_t c = ch;
    EXPECT_FALSE(rezor::AcceptChar(Last(), 1, c)) << int(ch);
  }
  // The same field now takes 0xB0, so the filter is consulted at each character and not fixed when
  // the field is made.
  rezor::SGFilter = false;
  std::uint8_t c = 0xB0;
  EXPECT_TRUE(rezor::AcceptChar(Last(), 1, c));
}

// Filling SGCustomSet alone changes nothing; the bar becomes a template character when
// FixTemplateChars runs. A field whose picture was set earlier follows at once, without a second
// PICTURE.
TEST_F(FormsTest, CustomTemplateCharacterCountsOnceAReadFixesIt) {
  rezor::SGCustomSet.set('a');
  rezor::SGCustomSet.set('b');
  rezor::pc::PString<10> s;
  rezor::SayGet(1, 1, "", s, GetType::String, 3, 0);
  rezor::PICTURE("|9|");
  std::uint8_t ch = 'a';
  EXPECT_FALSE(rezor::AcceptChar(Last(), 1, ch));  // still a literal
  EXPECT_FALSE(rezor::IsTemplateChar('|'));
  rezor::FixTemplateChars();
  EXPECT_EQ(rezor::TemplateChars, "!#9ALXYax|");
  EXPECT_TRUE(rezor::AcceptChar(Last(), 1, ch));
  ch = 'c';
  // In "|9|" the bars at positions 1 and 3 follow the custom set, which holds a and b, so 'c' is
  // refused. Position 2 is still an ordinary '9'.
  EXPECT_FALSE(rezor::AcceptChar(Last(), 3, ch));
  ch = '4';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 2, ch));
  // Emptying the set is not enough on its own: TemplateChars loses the bar when it is built again.
  rezor::SGCustomSet.reset();
  rezor::FixTemplateChars();
  EXPECT_EQ(rezor::TemplateChars, "!#9ALXYax");
}

// Position 2 of "9xx" is an 'x', which by itself leaves the case alone, so the capital comes from
// the '!' function.
TEST_F(FormsTest, FunctionBangUpCasesEveryPositionAndMultipleChoiceHasNoPositions) {
  rezor::pc::PString<10> s;
  rezor::SayGet(1, 1, "", s, GetType::String, 6, 0);
  rezor::PICTURE("@! 9xx");
  std::uint8_t ch = 'q';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 2, ch));
  EXPECT_EQ(ch, 'Q');
  // The list is kept in the template's place as "ab;9;". Read as a template, position 4 would be a
  // '9' and refuse 'q'.
  rezor::PICTURE("@M ab;9");
  ch = 'q';
  EXPECT_TRUE(rezor::AcceptChar(Last(), 4, ch));  // the list is not a template
}

}  // namespace
