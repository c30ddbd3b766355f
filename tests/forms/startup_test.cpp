// The layer's start-up (the 512-byte check, the first level, the settings, the
// country formats, the text-output context) and its exit step.
#include "rezor/forms/forms_startup.h"

#include "rezor/forms/say_get.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/screen/core/video.h"
#include "tests/forms/forms_fixture.h"

namespace {

using forms_testing::FormsTest;
using rezor::GetType;

// Searches all 25 rows, for checks that care what the halt screen says but not on which row it
// says it.
class FormsStartupTest : public FormsTest {
 protected:
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (host.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FormsTest, StartupOpensLevelOneAndSetsTheSettings) {
  // The settings from here down to GetLevel get values that differ from those expected after the
  // call, so one that start-up leaves untouched fails the test.
  rezor::SGEraseGets = false;
  rezor::SGHotKeys[3] = [] {};
  rezor::SGNextField = 4;
  rezor::EditColor = 0x2F;
  rezor::SGEscape = true;
  rezor::GetLevel = 3;
  rezor::DateFormat = 5;  // read by the environment layer before this start-up
  rezor::FormsStartup();
  EXPECT_EQ(rezor::GetLevel, 1);
  ASSERT_NE(Level(1).fields, nullptr);
  EXPECT_EQ(Level(1).count, 0);
  for (int level = 2; level <= rezor::kGetLevels; ++level) EXPECT_EQ(Level(level).fields, nullptr);
  EXPECT_TRUE(rezor::SGEraseGets);
  EXPECT_EQ(rezor::SGHotKeys[3], nullptr);
  EXPECT_EQ(rezor::SGNextField, 0);
  EXPECT_EQ(rezor::EditColor, 0);
  EXPECT_FALSE(rezor::SGEscape);
  // The comma and the J belong to the country format chosen by the DateFormat of 5 set above, so
  // start-up has to use that value and not reset it first.
  EXPECT_EQ(rezor::DecimalPoint, ',');
  EXPECT_EQ(rezor::YesNoLetters[1], 'J');
  EXPECT_EQ(rezor::StartupCursor, rezor::GetCursorShape());
  EXPECT_EQ(rezor::NormalCursor, 0x0607);
}

TEST_F(FormsTest, StartupOnAMonochromeScreenTakesItsCursorShapes) {
  PowerOnAgain(true);
  rezor::FormsStartup();
  EXPECT_EQ(rezor::NormalCursor, 0x0C0D);
  EXPECT_EQ(rezor::InsertCursor, 0x070D);
}

TEST_F(FormsStartupTest, StartupWithoutMemoryEndsWith217OrWith0WhenNotHalting) {
  // 511 bytes is one short of the 512-byte check; 600 gets past that size but still cannot hold
  // the first level's table. Without halting the exit code is 0, yet error 217 is still recorded.
  struct Case {
    std::size_t budget;
    bool halting;
    int code;
  } cases[] = {{511, true, 217}, {511, false, 0}, {600, true, 217}};
  for (const Case& c : cases) {
    rezor::pc::SetHeapBudget(c.budget);
    rezor::HaltOnError = c.halting;
    // Cleared for each case, so that the 217 left by the case before cannot satisfy the check
    // below.
    rezor::ErrorNumber = 0;
    EXPECT_EQ(RunToEnd(rezor::FormsStartup), c.code) << c.budget;
    EXPECT_EQ(rezor::ErrorNumber, 217);
    if (c.halting)
      EXPECT_TRUE(ScreenShows("For GET table [RAVIDI4]"));  // on the halt screen
    else
      EXPECT_EQ(rezor::ErrorWhere, "For GET table [RAVIDI4]");
  }
  rezor::pc::SetHeapBudget(rezor::pc::kDefaultHeapBytes);
  rezor::HaltOnError = true;
  // With the default heap back the start-up simply returns, and RunToEnd gives -1 in place of an
  // exit code.
  EXPECT_EQ(RunToEnd(rezor::FormsStartup), -1);
}

TEST_F(FormsTest, ExitStepClearsEveryLevelAndPutsBackTheStartupCursor) {
  std::uint8_t b = 0;
  rezor::SayGet(1, 1, "", b, GetType::Byte, 0, 0);
  ASSERT_TRUE(rezor::OpenGetTable(2));
  rezor::GetLevel = 2;
  rezor::SGEraseGets = false;  // so the exit step's ClearGets shows itself
  rezor::SayGet(1, 2, "", b, GetType::Byte, 0, 0);
  // A shape unlike the start-up one, so the cursor check below passes only if the exit step
  // changes it back.
  rezor::SetCursorShape(0x2020);
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0); }), 0);
  EXPECT_EQ(rezor::GetLevel, 1);
  EXPECT_EQ(Level(1).fields, nullptr);
  EXPECT_EQ(Level(2).fields, nullptr);
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);
  EXPECT_EQ(host.CursorShape(), rezor::StartupCursor);
  EXPECT_EQ(host.Attr(1, 1), 0x70);  // drawn highlighted as each level cleared
  EXPECT_EQ(host.Attr(1, 2), 0x70);
}

}  // namespace
