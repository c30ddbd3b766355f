// SetRange, SetHotKey, SetWhen and procedures that carry their own context: a hot
// key that ends the READ leaves the field through its checks as PgDn does, so a
// value out of range or refused by VALID is never stored by it.
#include <string>

#include "rezor/errors/country.h"
#include "rezor/forms/range_check.h"
#include "rezor/platform/pc/real48.h"
#include "tests/forms/read_fixture.h"

namespace {

using forms_testing::Ctrl;
using forms_testing::Keys;
using forms_testing::ReadTest;
using rezor::GetType;

// A credit of 0 to 10000 (N 10.2) above a name; F2 saves (ends the READ).
class CreditForm : public ReadTest {
 protected:
  void Define() {
    rezor::SayGet(10, 5, "", credit, GetType::Real, 10, 2);
    rezor::SetRange(0, 10000);
    rezor::SayGet(10, 6, "", name, GetType::String, 8, 0);
  }
  rezor::pc::Real48 credit = rezor::pc::Real48::FromDouble(100);
  rezor::pc::PString<8> name = "Ada     ";
};

TEST_F(CreditForm, AHotKeyThatEndsTheReadLeavesThroughTheRangeAndValid) {
  rezor::RangeMessageOff();
  struct Case {
    const char* what;
    bool valid_accepts;
    Keys keys;
    double stored;
    bool ended_by_hot_key;
  };
  const Case kCases[] = {
      {"in range: stored, the READ ends", true, {"500.", rezor::pc::F2}, 500, true},
      // The field is kept (its text stays as typed); Ctrl-U takes the value back
      // and the next F2 ends with it.
      {"out of range: kept", true, {"20000.", rezor::pc::F2, Ctrl('U'), rezor::pc::F2}, 100, true},
      {"out of range, then corrected", true, {"20000.", rezor::pc::F2, Ctrl('Y'), "300.", rezor::pc::F2}, 300, true},
      // A refused VALID keeps the field; Esc then abandons the READ.
      {"VALID refuses", false, {"500.", rezor::pc::F2, rezor::pc::Esc}, 500, false},
  };
  rezor::EscapeOn();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    credit = rezor::pc::Real48::FromDouble(100);
    int valid_runs = 0;
    Define();
    rezor::GetField(1)->valid = [&valid_runs, &c] {
      ++valid_runs;
      rezor::SGValid = c.valid_accepts;
    };
    ASSERT_TRUE(rezor::SetHotKey(rezor::pc::F2, [] { rezor::SGExitRead = true; }));
    ASSERT_EQ(Read(c.keys), -1);
    EXPECT_DOUBLE_EQ(credit.ToDouble(), c.stored);
    EXPECT_EQ(rezor::SGExitCode, c.ended_by_hot_key ? -1 : 2);
    EXPECT_EQ(rezor::ExitKey, c.ended_by_hot_key ? rezor::pc::F2 >> 8 : 27);
    EXPECT_GE(valid_runs, 1);
  }
}

TEST_F(CreditForm, TheRangeMessageShowsTheRangeSetRangeGave) {
  Define();
  host.Type("20000.");
  host.Press(rezor::pc::F2);
  ASSERT_TRUE(rezor::SetHotKey(rezor::pc::F2, [] { rezor::SGExitRead = true; }));
  EXPECT_THROW(Read(), rezor::pc::InputExhausted);  // waiting in the message
  EXPECT_EQ(host.RowText(1).substr(18, 37), "Range = 0 to 10000   Press any key...");
  EXPECT_DOUBLE_EQ(credit.ToDouble(), 100);
}

TEST_F(ReadTest, SetRangeWritesNumbersWithTheCountrysPoint) {
  rezor::pc::Real48 r;
  struct Case {
    char point;
    double low, high;
    const char* low_text;
    const char* high_text;
  };
  for (const Case& c : {Case{'.', -2.5, 50, "-2.5", "50"}, Case{',', 0.25, 99.5, "0,25", "99,5"}}) {
    rezor::DecimalPoint = c.point;
    rezor::SayGet(10, 5, "", r, GetType::Real, 8, 2);
    rezor::SetRange(c.low, c.high);
    const rezor::GetRecord* f = rezor::LastGet();
    EXPECT_TRUE(f->range_check);
    EXPECT_EQ(f->low.view(), c.low_text);
    EXPECT_EQ(f->high.view(), c.high_text);
    EXPECT_TRUE(rezor::InRange(*f, c.point == '.' ? "    5.00" : "    5,00"));
    EXPECT_FALSE(rezor::InRange(*f, c.point == '.' ? "  100.00" : "  100,00"));
    rezor::ClearGets();
  }
  rezor::DecimalPoint = '.';
  // A date range in the country's layout (month/day/year here).
  rezor::pc::PString<8> when = "05/01/24";
  rezor::SayGet(10, 5, "", when, GetType::Date, 0, 0);
  rezor::SetRange("01/01/24", "12/31/24");
  EXPECT_TRUE(rezor::InRange(*rezor::LastGet(), "05/01/24"));
  EXPECT_FALSE(rezor::InRange(*rezor::LastGet(), "01/01/25"));
}

TEST_F(ReadTest, SetRangeSetValidAndSetWhenWithoutAFieldDoNothing) {
  rezor::SetRange(0, 1);
  rezor::SetValid([] {});
  rezor::SetWhen([] {});
  EXPECT_EQ(rezor::LastGet(), nullptr);
}

TEST_F(ReadTest, SetHotKeyTakesTheCodeOrTheKeyWordAndRefusesOtherKeys) {
  struct Case {
    std::uint16_t key;
    bool taken;
    int slot;  // code - 59
  };
  const Case kCases[] = {
      {rezor::pc::F1, true, 0},    {60, true, 1},       {rezor::pc::AltFKey(10), true, 113 - 59},
      {58, false, -1},      {114, false, -1},
      {0x1E61, false, -1},  // the key word of "a": a character, no extended key
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    rezor::SGHotKeys.fill(nullptr);
    EXPECT_EQ(rezor::SetHotKey(c.key, [] {}), c.taken);
    for (std::size_t i = 0; i < rezor::SGHotKeys.size(); ++i)
      EXPECT_EQ(rezor::SGHotKeys[i] != nullptr, static_cast<int>(i) == c.slot) << i;
  }
  ASSERT_TRUE(rezor::SetHotKey(rezor::pc::F1, nullptr));
  EXPECT_EQ(rezor::SGHotKeys[0], nullptr);
}

// The procedures find what they work on through their captures: two forms with
// their own state run one after the other, no global between them.
TEST_F(ReadTest, ProceduresCarryTheirContextInTheirCapture) {
  struct Editor {
    rezor::pc::PString<5> text = "     ";
    int checks = 0, whens = 0, hot = 0;
    void Define() {
      rezor::SayGet(10, 5, "", text, GetType::String, 5, 0);
      rezor::SetWhen([this] { ++whens; });
      rezor::SetValid([this] {
        ++checks;
        rezor::SGValid = rezor::SGBuffer->view().substr(0, 1) != "x";
      });
      rezor::SetHotKey(rezor::pc::F3, [this] { ++hot; });
    }
  };
  Editor first, second;
  first.Define();
  ASSERT_EQ(Read({"x", rezor::pc::Enter, rezor::pc::F3, Ctrl('Y'), "ok", rezor::pc::Enter}), -1);
  second.Define();
  ASSERT_EQ(Read({"fine", rezor::pc::Enter}), -1);
  EXPECT_EQ(first.text.view(), "ok   ");
  EXPECT_EQ(first.checks, 2);  // "x" refused, "ok" taken
  EXPECT_EQ(first.whens, 1);
  EXPECT_EQ(first.hot, 1);
  EXPECT_EQ(second.text.view(), "fine ");
  EXPECT_EQ(second.checks, 1);
  EXPECT_EQ(second.hot, 0);
}

}  // namespace
